#include "copilot/gateway_transcript_store.h"

#include <QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>

namespace {
constexpr int kResponseTimeoutMs = 20000;

QString meetingPath(const QString &meetingId, const QString &what)
{
    return QStringLiteral("/device-recordings/") + pathSegment(meetingId) + u'/' + what;
}
} // namespace

GatewayTranscriptStore::GatewayTranscriptStore(CopilotCredentials credentials, QObject *parent)
    : QObject(parent)
    , m_credentials(std::move(credentials))
{
}

QCoro::Task<std::optional<GatewayTranscriptStore::Response>> GatewayTranscriptStore::post(
    QString path, QJsonObject body)
{
    if (!m_credentials.isPermitted())
        co_return std::nullopt;
    QNetworkRequest request(m_credentials.rest(path));
    for (const auto &[name, value] : m_credentials.headers())
        request.setRawHeader(name, value);
    // One limit for opening and answering: no response within it is a failure.
    request.setTransferTimeout(kResponseTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QPointer self(this);
    QPointer<QNetworkReply> reply = m_network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    co_await qCoro(reply.data()).waitForFinished(std::chrono::milliseconds(kResponseTimeoutMs + 1000));
    if (!self || !reply)
        co_return std::nullopt;
    reply->deleteLater();
    const auto status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!reply->isFinished() || !status.isValid())
        co_return std::nullopt;
    co_return Response { status.toInt(), reply->readAll() };
}

QCoro::Task<std::optional<SavedMeeting>> GatewayTranscriptStore::start()
{
    const QJsonObject body { { QStringLiteral("live"), true },
        { QStringLiteral("source"), QStringLiteral("copilot") } };
    const auto path = QStringLiteral("/device-recordings");
    const auto response = co_await post(path, body);
    if (!response || response->status != 201)
        co_return std::nullopt;
    const auto document = QJsonDocument::fromJson(response->body);
    const auto object = document.object();
    if (!document.isObject() || !object.contains(u"meeting_id"))
        co_return std::nullopt;
    const auto id = object.value(u"meeting_id");
    const auto idText = id.isString() ? id.toString()
        : id.isDouble()               ? QString::number(id.toDouble(), 'g', 17)
                                      : QString();
    if (idText.isEmpty())
        co_return std::nullopt;
    const auto title = object.value(u"title");
    co_return SavedMeeting { idText, title.isString() ? title.toString() : QStringLiteral("Copilot session") };
}

QCoro::Task<bool> GatewayTranscriptStore::save(QString meetingId, QList<TranscriptLine> lines)
{
    if (lines.isEmpty())
        co_return true;
    QJsonArray segments;
    for (const auto &line : lines)
        segments.append(line.toSegment());
    const QJsonObject body { { QStringLiteral("segments"), segments } };
    const auto path = meetingPath(meetingId, QStringLiteral("segments"));
    const auto response = co_await post(path, body);
    co_return response && response->status == 200;
}

QCoro::Task<> GatewayTranscriptStore::finish(QString meetingId)
{
    const auto path = meetingPath(meetingId, QStringLiteral("finish"));
    const QJsonObject empty;
    co_await post(path, empty);
}
