#pragma once

#include "platform/tray.h"

#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

// QSystemTrayIcon: a StatusNotifierItem when the session has a watcher for one, an
// XEmbed icon when an X tray host owns the tray selection, nothing otherwise.
class SystemTray final : public Tray {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemTray)

public:
    // How often a missing tray host is looked for: one question to the X server.
    static constexpr int kHostWatchMs = 2000;

    explicit SystemTray(QObject *parent = nullptr);
    ~SystemTray() override;

    bool show(const QIcon &icon, const QString &tooltip, const QList<TrayItem> &items) override;
    void remove() override;

    // For tests and screenshots: the icon while it is shown.
    QSystemTrayIcon *icon() const { return m_icon; }

private:
    void buildMenu(const QList<TrayItem> &items);
    void lookForHost();

    // Deleted later: removing may be asked from inside one of the menu's own actions.
    QPointer<QMenu> m_menu;
    QPointer<QSystemTrayIcon> m_icon;
    // Runs only while an icon was asked for and no host was there: the X tray host
    // (the owner of the tray selection) may start after this program at login.
    QTimer m_hostWatch;
};
