#include "updater/update_fetch.h"

#include "updater/reply_limits.h"

#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>

#include <memory>

namespace {
QNetworkRequest freshRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

int statusOf(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The reason a finished reply failed: a limit, a status other than 200, a network error.
std::optional<QString> failureOf(const QNetworkReply &reply, const ReplyLimits &limits, const QString &what)
{
    if (!limits.timedOut().isEmpty())
        return limits.timedOut();
    if (const int status = statusOf(reply); status != 0 && status != 200)
        return what + u' ' + QString::number(status);
    if (reply.error() != QNetworkReply::NoError || statusOf(reply) == 0)
        return reply.errorString();
    return std::nullopt;
}

bool strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// Writes the body of a 200 reply to a file as it arrives, hashing it on the way.
class BodyWriter final : public QObject {
public:
    BodyWriter(QNetworkReply *reply, QFile &file, qint64 expectedBytes, std::function<void(double)> progress)
        : QObject(reply)
        , m_reply(reply)
        , m_file(file)
        , m_expected(expectedBytes)
        , m_progress(std::move(progress))
    {
        connect(reply, &QNetworkReply::metaDataChanged, this, &BodyWriter::onHeaders);
        connect(reply, &QNetworkReply::readyRead, this, &BodyWriter::onChunk);
    }

    QString sha256() const { return QString::fromLatin1(m_hash.result().toHex()); }
    bool writeFailed() const { return m_writeFailed; }

private:
    void onHeaders()
    {
        const auto length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length >= 1)
            m_expected = length;
    }

    void onChunk()
    {
        const auto chunk = m_reply->readAll();
        if (statusOf(*m_reply) != 200 || m_writeFailed)
            return;
        if (m_file.write(chunk) != chunk.size()) {
            m_writeFailed = true;
            m_reply->abort();
            return;
        }
        m_hash.addData(chunk);
        m_total += chunk.size();
        if (m_expected > 0 && m_progress)
            m_progress(qMin(1.0, double(m_total) / double(m_expected)));
    }

    QNetworkReply *m_reply;
    QFile &m_file;
    qint64 m_expected;
    std::function<void(double)> m_progress;
    QCryptographicHash m_hash { QCryptographicHash::Sha256 };
    qint64 m_total = 0;
    bool m_writeFailed = false;
};
} // namespace

QCoro::Task<Result<QJsonObject>> fetchManifest(QUrl url, UpdateLimits limits)
{
    // Owned by this frame: the client and its connections end with the fetch.
    auto network = std::make_unique<QNetworkAccessManager>();
    std::unique_ptr<QNetworkReply> reply(network->get(freshRequest(url)));
    auto *watch = new ReplyLimits(reply.get(), limits.manifestConnect, limits.manifestHeaders, {});
    co_await qCoro(reply.get()).waitForFinished();
    if (const auto failure = failureOf(*reply, *watch, QStringLiteral("manifest")))
        co_return Failure { *failure };
    const auto body = reply->readAll();
    if (!strictUtf8(body))
        co_return Failure { QStringLiteral("the update manifest is not valid UTF-8") };
    QJsonParseError error {};
    const auto document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        co_return Failure { QStringLiteral("the update manifest is not a JSON object") };
    co_return document.object();
}

QCoro::Task<Result<DownloadedFile>> downloadFile(
    QUrl url, QString path, qint64 expectedBytes, std::function<void(double)> progress, UpdateLimits limits)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        co_return Failure { QStringLiteral("could not write the download: ") + file->errorString() };
    auto network = std::make_unique<QNetworkAccessManager>();
    std::unique_ptr<QNetworkReply> reply(network->get(freshRequest(url)));
    auto *watch = new ReplyLimits(reply.get(), limits.downloadConnect, {}, limits.downloadStall);
    auto *writer = new BodyWriter(reply.get(), *file, expectedBytes, std::move(progress));
    co_await qCoro(reply.get()).waitForFinished();
    file->close();
    if (writer->writeFailed())
        co_return Failure { QStringLiteral("could not write the download: ") + file->errorString() };
    if (const auto failure = failureOf(*reply, *watch, QStringLiteral("download")))
        co_return Failure { *failure };
    co_return DownloadedFile { writer->sha256() };
}
