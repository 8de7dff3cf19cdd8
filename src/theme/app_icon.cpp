#include "theme/app_icon.h"

#include "config/app_config.h"

QIcon appIcon()
{
    return QIcon::fromTheme(AppConfig::instance().appId, QIcon(QStringLiteral(":/assets/icon/olva-mark.png")));
}

QIcon trayIcon()
{
    return QIcon::fromTheme(AppConfig::instance().appId, QIcon(QStringLiteral(":/assets/icon/tray.png")));
}
