#pragma once

#include <QDBusAbstractInterface>

// org.freedesktop.Notifications on the session bus. Its two signals reach us only
// from the current owner of the service name.
class NotificationsInterface final : public QDBusAbstractInterface {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationsInterface)

public:
    static constexpr const char *kService = "org.freedesktop.Notifications";
    static constexpr const char *kPath = "/org/freedesktop/Notifications";

    NotificationsInterface(const QDBusConnection &bus, QObject *parent)
        : QDBusAbstractInterface(QString::fromLatin1(kService), QString::fromLatin1(kPath), kService, bus, parent)
    {
    }

Q_SIGNALS:
    // QDBusAbstractInterface relays the D-Bus signals of the same names and types.
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);
};
