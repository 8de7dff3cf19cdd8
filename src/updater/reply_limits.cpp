#include "updater/reply_limits.h"

#include <QNetworkReply>

ReplyLimits::ReplyLimits(QNetworkReply *reply, ms connectLimit, ms headersLimit, ms stallLimit)
    : QObject(reply)
    , m_reply(reply)
    , m_stallLimit(stallLimit)
{
    for (auto *timer : { &m_connect, &m_headers, &m_stall })
        timer->setSingleShot(true);
    connect(&m_connect, &QTimer::timeout, this,
        [this] { expire(QStringLiteral("could not connect to the update server in time")); });
    connect(&m_headers, &QTimer::timeout, this,
        [this] { expire(QStringLiteral("the update server did not answer in time")); });
    connect(&m_stall, &QTimer::timeout, this, [this] { expire(QStringLiteral("the download stalled")); });
    connect(reply, &QNetworkReply::requestSent, this, [this] { m_connect.stop(); });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        m_connect.stop();
        m_headers.stop();
        if (m_stallLimit.count() > 0)
            m_stall.start(m_stallLimit);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this] {
        if (m_stallLimit.count() > 0)
            m_stall.start(m_stallLimit);
    });
    m_connect.start(connectLimit);
    if (headersLimit.count() > 0)
        m_headers.start(headersLimit);
}

void ReplyLimits::expire(const QString &why)
{
    if (!m_timedOut.isEmpty() || m_reply->isFinished())
        return;
    m_timedOut = why;
    m_reply->abort();
}
