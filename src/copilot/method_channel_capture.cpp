#include "copilot/method_channel_capture.h"

#include "platform/capture_channel.h"

#include <QPointer>

namespace {
QString textOf(const QVariantMap &map, const QString &key)
{
    const auto value = map.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

bool exactlyTrue(const QVariantMap &map, const QString &key)
{
    const auto value = map.value(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

bool isMap(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap;
}
} // namespace

MethodChannelCapture::MethodChannelCapture(CaptureChannel *channel, QObject *parent)
    : QObject(parent)
    , m_channel(channel)
{
    if (m_channel) {
        QPointer self(this);
        m_channel->listen([self](const QString &name, const QVariant &event) {
            if (self)
                self->onEvent(name, event);
        });
    }
}

ScreenObservation MethodChannelCapture::observationFrom(const QVariantMap &map)
{
    return { textOf(map, QStringLiteral("app")), textOf(map, QStringLiteral("title")),
        textOf(map, QStringLiteral("text")) };
}

CaptureStatus MethodChannelCapture::statusFrom(const QVariant &event)
{
    if (!isMap(event))
        return {};
    const auto map = event.toMap();
    CaptureStatus status { exactlyTrue(map, QStringLiteral("mic")), exactlyTrue(map, QStringLiteral("system")),
        exactlyTrue(map, QStringLiteral("screen")) };
    if (map.value(QStringLiteral("error")).typeId() == QMetaType::QString)
        status.error = map.value(QStringLiteral("error")).toString();
    return status;
}

void MethodChannelCapture::onEvent(const QString &channel, const QVariant &event)
{
    if (channel == capture_channels::screen && isMap(event))
        Q_EMIT screen(observationFrom(event.toMap()));
    else if (channel == capture_channels::audio && event.typeId() == QMetaType::QByteArray)
        Q_EMIT audio(event.toByteArray());
    else if (channel == capture_channels::status)
        Q_EMIT status(statusFrom(event));
    else if (channel == capture_channels::apps && event.typeId() == QMetaType::QString)
        Q_EMIT frontApp(event.toString());
}

QCoro::Task<bool> MethodChannelCapture::call(QString method, QVariant argument)
{
    if (!m_channel)
        co_return false;
    const auto result = co_await m_channel->invoke(method, argument);
    co_return result.ok();
}

QCoro::Task<bool> MethodChannelCapture::startScreen(int intervalMs)
{
    return call(QStringLiteral("startScreen"), QVariantMap { { QStringLiteral("intervalMs"), intervalMs } });
}

QCoro::Task<bool> MethodChannelCapture::stopScreen()
{
    return call(QStringLiteral("stopScreen"));
}

QCoro::Task<bool> MethodChannelCapture::startAudio(bool mic, bool system)
{
    return call(QStringLiteral("startAudio"),
        QVariantMap { { QStringLiteral("mic"), mic }, { QStringLiteral("system"), system } });
}

QCoro::Task<bool> MethodChannelCapture::stopAudio()
{
    return call(QStringLiteral("stopAudio"));
}

QCoro::Task<std::optional<ScreenObservation>> MethodChannelCapture::readScreenNow()
{
    if (!m_channel)
        co_return std::nullopt;
    const auto method = QStringLiteral("readScreenNow");
    const QVariant none;
    const auto result = co_await m_channel->invoke(method, none);
    if (!result.ok() || !isMap(result.value()))
        co_return std::nullopt;
    co_return observationFrom(result.value().toMap());
}

QCoro::Task<CopilotPermissions> MethodChannelCapture::permissions()
{
    CopilotPermissions granted;
    if (!m_channel)
        co_return granted;
    const auto method = QStringLiteral("permissions");
    const QVariant none;
    const auto result = co_await m_channel->invoke(method, none);
    if (!result.ok() || !isMap(result.value()))
        co_return granted;
    const auto map = result.value().toMap();
    for (const auto permission : copilot_names::allPermissions) {
        if (exactlyTrue(map, copilot_names::wireName(permission)))
            granted.insert(permission);
    }
    co_return granted;
}

QCoro::Task<bool> MethodChannelCapture::requestPermission(CopilotPermission permission)
{
    return call(QStringLiteral("requestPermission"), copilot_names::wireName(permission));
}

QCoro::Task<bool> MethodChannelCapture::openPermissionSettings(CopilotPermission permission)
{
    return call(QStringLiteral("openPermissionSettings"), copilot_names::wireName(permission));
}
