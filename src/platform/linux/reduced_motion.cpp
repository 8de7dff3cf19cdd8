#include "platform/overlay_window_flags.h"

#include <QSettings>
#include <QStandardPaths>

// GTK desktops keep the switch in settings.ini, KDE scales animations to nothing.
bool systemReducesMotion()
{
    const auto config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QSettings gtk(config + QStringLiteral("/gtk-3.0/settings.ini"), QSettings::IniFormat);
    const auto animations = gtk.value(QStringLiteral("Settings/gtk-enable-animations"));
    if (animations.isValid() && !animations.toBool())
        return true;
    const QSettings kde(config + QStringLiteral("/kdeglobals"), QSettings::IniFormat);
    const auto factor = kde.value(QStringLiteral("KDE/AnimationDurationFactor"));
    return factor.isValid() && factor.toDouble() == 0.0;
}
