#include "window_channel/window_channel.h"

#include "build_config.h"

#include <QCoroSignal>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <memory>

namespace {

struct Ends final {
    QPointer<WindowChannel> host;
    QPointer<WindowChannel> window;
};

QHash<QString, Ends> &registry()
{
    static QHash<QString, Ends> ends;
    return ends;
}

QPointer<WindowChannel> &slotFor(const QString &name, WindowChannel::Side side)
{
    Ends &ends = registry()[name];
    return side == WindowChannel::Side::Host ? ends.host : ends.window;
}

// Only text crosses between windows: a JSON document holding the one value.
QByteArray encode(const QJsonValue &value)
{
    return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
}

QJsonValue decode(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).array().at(0);
}

class PendingAnswer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PendingAnswer)

public:
    PendingAnswer() = default;
    void answer(Result<QByteArray> result)
    {
        m_result = std::move(result);
        Q_EMIT answered();
    }
    bool isAnswered() const { return m_result.has_value(); }
    const Result<QByteArray> &result() const { return *m_result; }

Q_SIGNALS:
    void answered();

private:
    std::optional<Result<QByteArray>> m_result;
};

} // namespace

QString WindowChannel::nameFor(const QString &suffix)
{
    return QStringLiteral(OLVA_BUILD_APP_ID) + suffix;
}

WindowChannel::WindowChannel(QString name, Side side, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name))
    , m_side(side)
{
    slotFor(m_name, m_side) = this;
}

WindowChannel::~WindowChannel()
{
    QPointer<WindowChannel> &slot = slotFor(m_name, m_side);
    if (slot == this)
        slot = nullptr;
}

QJsonValue WindowChannel::handle(const QString &method, const QByteArray &argument) const
{
    return m_handler ? m_handler(method, decode(argument)) : QJsonValue();
}

QCoro::Task<Result<QJsonValue>> WindowChannel::call(QString method, QJsonValue argument)
{
    // The wait owns the answer, so it ends even when either end goes away meanwhile.
    auto pending = std::make_shared<PendingAnswer>();
    const QByteArray text = encode(argument);
    const QString name = m_name;
    const Side side = m_side == Side::Host ? Side::Window : Side::Host;
    QMetaObject::invokeMethod(
        pending.get(),
        [pending = pending.get(), name, side, method, text] {
            const QPointer<WindowChannel> receiver = slotFor(name, side);
            if (!receiver || !receiver->m_handler) {
                pending->answer(Failure { QStringLiteral("No window is listening on %1.").arg(name) });
                return;
            }
            const QByteArray reply = encode(receiver->handle(method, text));
            QMetaObject::invokeMethod(
                pending, [pending, reply] { pending->answer(reply); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    if (!pending->isAnswered())
        co_await qCoro(pending.get(), &PendingAnswer::answered);
    const Result<QByteArray> &result = pending->result();
    if (!result)
        co_return Result<QJsonValue>::failure(result.error());
    co_return decode(result.value());
}

#include "window_channel.moc"
