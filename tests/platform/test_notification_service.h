#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// org.freedesktop.Notifications played on a connection of its own, so that its
// signals reach the client under test through the bus like a real server's.
class TestNotificationService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestNotificationService)
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Received {
        uint id = 0;
        QString appName;
        QString summary;
        QString body;
        QStringList actions;
        QString appIcon;
    };

    // `bodyMarkup`: whether the server announces that it reads markup in bodies.
    explicit TestNotificationService(
        bool bodyMarkup = true, const QString &connectionName = QStringLiteral("test-notifications"));
    ~TestNotificationService() override;

    bool registered() const { return m_registered; }
    const QList<Received> &received() const { return m_received; }
    void invokeAction(uint id, const QString &actionKey);

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
        const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

private:
    QDBusConnection m_bus;
    bool m_bodyMarkup;
    bool m_registered = false;
    uint m_nextId = 1;
    QList<Received> m_received;
};

// Sends ActionInvoked from `connection` (a sender that is not the service, for instance).
void sendActionInvoked(QDBusConnection connection, uint id, const QString &actionKey);
