#include "desktop/companion_window_host.h"

#include "window_channel/window_channel.h"

QString CompanionWindowHost::channelName()
{
    return WindowChannel::nameFor(QStringLiteral("/companion-window"));
}

CompanionWindowHost::CompanionWindowHost(SecondaryWindow::Factory factory, EventHandler onEvent, QObject *parent)
    : QObject(parent)
    , m_window(channelName(), std::move(factory))
    , m_onEvent(std::move(onEvent))
{
    m_window.setHandler([this](const QString &method, const QJsonValue &argument) {
        if ((method == QLatin1String("personAction") || method == QLatin1String("choosePerson")) && m_onEvent)
            m_onEvent(method, argument);
        return QJsonValue();
    });
}

QCoro::Task<Result<bool>> CompanionWindowHost::call(QString method, QJsonValue argument)
{
    if (!m_window.window() && method == QLatin1String("floatingPet") && argument == QJsonValue(false))
        co_return true;
    const auto reply = co_await m_window.call(method, argument);
    if (!reply)
        co_return Failure { reply.error() };
    co_return reply->isBool() && reply->toBool();
}
