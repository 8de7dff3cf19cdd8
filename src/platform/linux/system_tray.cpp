#include "platform/linux/system_tray.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace {
// Menu texts are plain: "&" would otherwise mark a mnemonic.
QString plainMenuText(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}
} // namespace

QString trayPlaceName()
{
    return QStringLiteral("system tray");
}

SystemTray::SystemTray(QObject *parent)
    : Tray(parent)
{
    m_hostWatch.setInterval(kHostWatchMs);
    connect(&m_hostWatch, &QTimer::timeout, this, &SystemTray::lookForHost);
}

SystemTray::~SystemTray()
{
    delete m_icon;
    delete m_menu;
}

bool SystemTray::show(const QIcon &icon, const QString &tooltip, const QList<TrayItem> &items)
{
    remove();
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        m_hostWatch.start();
        return false;
    }
    buildMenu(items);
    m_icon = new QSystemTrayIcon(icon);
    m_icon->setToolTip(tooltip);
    m_icon->setContextMenu(m_menu);
    m_icon->show();
    return true;
}

void SystemTray::buildMenu(const QList<TrayItem> &items)
{
    m_menu = new QMenu();
    for (const auto &item : items) {
        if (item.key.isEmpty()) {
            m_menu->addSeparator();
            continue;
        }
        auto *action = m_menu->addAction(plainMenuText(item.label));
        connect(action, &QAction::triggered, this, [this, key = item.key] { Q_EMIT itemClicked(key); });
    }
}

void SystemTray::lookForHost()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_hostWatch.stop();
    Q_EMIT hostAppeared();
}

void SystemTray::remove()
{
    m_hostWatch.stop();
    if (m_icon) {
        m_icon->hide();
        m_icon->deleteLater();
    }
    if (m_menu)
        m_menu->deleteLater();
    m_icon = nullptr;
    m_menu = nullptr;
}
