#pragma once

#include "config/result.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <functional>

// One end of a named, two-way channel between the main window and a secondary
// window of this process. The windows share no objects: a call travels as JSON
// text through the event loop (never a direct call) to the other end's handler,
// and its return value comes back the same way.
class WindowChannel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowChannel)

public:
    enum class Side { Host, Window };
    using Handler = std::function<QJsonValue(const QString &method, const QJsonValue &argument)>;

    // The channel name of a secondary window: the app identifier followed by `suffix`.
    static QString nameFor(const QString &suffix);

    // A newer end of the same name and side replaces an older one.
    WindowChannel(QString name, Side side, QObject *parent = nullptr);
    ~WindowChannel() override;

    const QString &name() const { return m_name; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // The other end's answer, or a failure when no end is listening there.
    QCoro::Task<Result<QJsonValue>> call(QString method, QJsonValue argument = {});

private:
    QJsonValue handle(const QString &method, const QByteArray &argument) const;

    QString m_name;
    Side m_side;
    Handler m_handler;
};
