#include "platform/linux/freedesktop_notifier.h"

#include "platform/linux/notifications_interface.h"

#include <QCoroDBusPendingCall>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QIcon>

namespace {
constexpr int kCallTimeoutMs = 5000;
const QString kDefaultAction = QStringLiteral("default");

QDBusMessage serviceCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(NotificationsInterface::kService),
        QString::fromLatin1(NotificationsInterface::kPath), QString::fromLatin1(NotificationsInterface::kService),
        method);
}

// Servers with "body-markup" read the body as a small XML-like markup; plain text
// must not be able to open a tag or an entity there.
QString escapeMarkup(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            escaped += QStringLiteral("&amp;");
        else if (c == u'<')
            escaped += QStringLiteral("&lt;");
        else if (c == u'>')
            escaped += QStringLiteral("&gt;");
        else
            escaped += c;
    }
    return escaped;
}
} // namespace

FreedesktopNotifier::FreedesktopNotifier(QObject *parent)
    : Notifier(parent)
{
}

FreedesktopNotifier::~FreedesktopNotifier() = default;

bool FreedesktopNotifier::initialize(const QString &appName)
{
    m_appName = appName;
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    if (!m_service) {
        m_service = new NotificationsInterface(bus, this);
        connect(m_service, &NotificationsInterface::ActionInvoked, this, &FreedesktopNotifier::onActionInvoked);
        connect(m_service, &NotificationsInterface::NotificationClosed, this,
            [this](uint id, uint) { m_onClick.remove(id); });
    }
    return true;
}

void FreedesktopNotifier::show(const QString &title, const QString &body, std::function<void()> onClick)
{
    if (m_service)
        post(title, body, std::move(onClick));
}

QCoro::Task<> FreedesktopNotifier::post(QString title, QString body, std::function<void()> onClick)
{
    QPointer self(this);
    const auto markup = co_await bodyTakesMarkup();
    if (!self || !m_service)
        co_return;
    auto call = serviceCall(QStringLiteral("Notify"));
    QVariantMap hints;
    if (!QGuiApplication::desktopFileName().isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
    const QStringList actions { kDefaultAction, QStringLiteral("Open") };
    // The application's icon by its theme name, as the desktop entry names it.
    call << m_appName << uint(0) << QGuiApplication::windowIcon().name() << title
         << (markup ? escapeMarkup(body) : body) << actions << hints << int(-1);
    const QDBusMessage reply = co_await QDBusConnection::sessionBus().asyncCall(call, kCallTimeoutMs);
    if (!self || reply.type() != QDBusMessage::ReplyMessage || !onClick)
        co_return;
    m_onClick.insert(reply.arguments().value(0).toUInt(), std::move(onClick));
}

QCoro::Task<bool> FreedesktopNotifier::bodyTakesMarkup()
{
    if (m_bodyMarkup)
        co_return *m_bodyMarkup;
    QPointer self(this);
    const QDBusMessage reply = co_await QDBusConnection::sessionBus().asyncCall(
        serviceCall(QStringLiteral("GetCapabilities")), kCallTimeoutMs);
    // Unknown capabilities count as markup: an escaped "&amp;" shown literally beats
    // a body that silently loses text.
    if (!self || reply.type() != QDBusMessage::ReplyMessage)
        co_return true;
    m_bodyMarkup = reply.arguments().value(0).toStringList().contains(QStringLiteral("body-markup"));
    co_return *m_bodyMarkup;
}

void FreedesktopNotifier::onActionInvoked(uint id, const QString &actionKey)
{
    if (actionKey != kDefaultAction)
        return;
    const auto onClick = m_onClick.take(id);
    if (onClick)
        onClick();
}
