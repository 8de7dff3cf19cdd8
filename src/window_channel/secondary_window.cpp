#include "window_channel/secondary_window.h"

#include "computer/one_shot.h"

SecondaryWindow::SecondaryWindow(const QString &channelName, Factory factory, QObject *parent)
    : QObject(parent)
    , m_channel(channelName, WindowChannel::Side::Host)
    , m_factory(std::move(factory))
{
    m_channel.setHandler(
        [this](const QString &method, const QJsonValue &argument) { return onCall(method, argument); });
}

SecondaryWindow::~SecondaryWindow()
{
    delete m_window.data();
}

QJsonValue SecondaryWindow::onCall(const QString &method, const QJsonValue &argument)
{
    if (method == QLatin1String("ready")) {
        if (!m_window)
            return {};
        m_readySeen = true;
        m_readyShot->complete();
        Q_EMIT ready();
        return {};
    }
    return m_handler ? m_handler(method, argument) : QJsonValue();
}

QCoro::Task<Result<Done>> SecondaryWindow::create()
{
    if (!m_window) {
        m_readySeen = false;
        m_readyShot = std::make_shared<OneShot>();
        m_window = m_factory(m_channel.name()).release();
    }
    const std::shared_ptr<OneShot> shot = m_readyShot;
    const QPointer<SecondaryWindow> self(this);
    const bool ready = co_await OneShot::wait(shot, m_readyWait);
    if (!self)
        co_return Failure { QStringLiteral("The window was closed.") };
    if (ready)
        co_return Done {};
    if (m_readyShot == shot)
        forget();
    co_return Failure { QStringLiteral("The window did not start in time.") };
}

QCoro::Task<Result<QJsonValue>> SecondaryWindow::call(QString method, QJsonValue argument)
{
    const QPointer<SecondaryWindow> self(this);
    const Result<Done> created = co_await create();
    if (!created)
        co_return Result<QJsonValue>::failure(created.error());
    if (!self)
        co_return Failure { QStringLiteral("The window was closed.") };
    Result<QJsonValue> reply = co_await m_channel.call(method, argument);
    if (!reply && self && m_window)
        forget();
    co_return reply;
}

void SecondaryWindow::forget()
{
    delete m_window.data();
    m_window = nullptr;
    m_readyShot.reset();
    m_readySeen = false;
}
