#include "test_notification_service.h"

#include <QDBusMessage>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

TestNotificationService::TestNotificationService(bool bodyMarkup, const QString &connectionName)
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
    , m_bodyMarkup(bodyMarkup)
{
    m_registered
        = m_bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots) && m_bus.registerService(kService);
}

TestNotificationService::~TestNotificationService()
{
    m_bus.unregisterService(kService);
    m_bus.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(m_bus.name());
}

uint TestNotificationService::Notify(const QString &appName, uint, const QString &appIcon, const QString &summary,
    const QString &body, const QStringList &actions, const QVariantMap &, int)
{
    const uint id = m_nextId++;
    m_received.append({ id, appName, summary, body, actions, appIcon });
    return id;
}

QStringList TestNotificationService::GetCapabilities()
{
    QStringList capabilities { QStringLiteral("actions"), QStringLiteral("body") };
    if (m_bodyMarkup)
        capabilities << QStringLiteral("body-markup");
    return capabilities;
}

void TestNotificationService::CloseNotification(uint) { }

void TestNotificationService::invokeAction(uint id, const QString &actionKey)
{
    sendActionInvoked(m_bus, id, actionKey);
}

void sendActionInvoked(QDBusConnection connection, uint id, const QString &actionKey)
{
    auto signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    signal << id << actionKey;
    connection.send(signal);
}
