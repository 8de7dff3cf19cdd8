#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class QNetworkReply;

// Aborts a reply that does not connect, answer or keep delivering in time, and says why.
class ReplyLimits final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReplyLimits)

public:
    using ms = std::chrono::milliseconds;
    // `headers` and `stall` of zero or less mean no such limit.
    ReplyLimits(QNetworkReply *reply, ms connectLimit, ms headersLimit, ms stallLimit);

    // Empty unless a limit ended the reply.
    QString timedOut() const { return m_timedOut; }

private:
    void expire(const QString &why);

    QNetworkReply *m_reply;
    QTimer m_connect;
    QTimer m_headers;
    QTimer m_stall;
    ms m_stallLimit;
    QString m_timedOut;
};
