#include "meeting_api.h"

#include "dev_server.h"
#include "http_replies.h"

#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QUrl>

#include <optional>

namespace {
using Status = QHttpServerResponse::StatusCode;

std::optional<QJsonObject> jsonBody(const QHttpServerRequest &request)
{
    const auto document = QJsonDocument::fromJson(request.body());
    return document.isObject() ? std::optional(document.object()) : std::nullopt;
}
} // namespace

MeetingApi::MeetingApi(DevServer &server, const QString &authToken)
    : m_authToken(authToken)
{
    server.route(
        QStringLiteral("/device-recordings"), [this](const QHttpServerRequest &request) { return create(request); });
    server.setFallback([this](const QHttpServerRequest &request) { return perMeeting(request); });
}

QHttpServerResponse MeetingApi::create(const QHttpServerRequest &request)
{
    if (m_offline)
        return reply::error(Status::ServiceUnavailable, QStringLiteral("offline"));
    if (request.method() != QHttpServerRequest::Method::Post)
        return reply::error(Status::MethodNotAllowed, QStringLiteral("POST only"));
    if (request.value("X-API-Key") != m_authToken.toUtf8())
        return reply::error(Status::Unauthorized, QStringLiteral("invalid api key"));
    const auto body = jsonBody(request);
    if (!body || body->value(u"source").toString() != u"copilot")
        return reply::error(Status::BadRequest, QStringLiteral("expected {\"live\": true, \"source\": \"copilot\"}"));
    const auto number = m_meetings.size() + 1;
    // An id with a slash and a space: the client must put it into paths as one segment.
    Meeting meeting { QStringLiteral("mtg %1/dev").arg(number), QStringLiteral("Copilot session %1").arg(number),
        QString::fromUtf8(request.value("X-Organization-Id")) };
    m_meetings.append(meeting);
    return reply::json(
        { { QStringLiteral("meeting_id"), meeting.id }, { QStringLiteral("title"), meeting.title } }, Status::Created);
}

QHttpServerResponse MeetingApi::perMeeting(const QHttpServerRequest &request)
{
    if (m_offline)
        return reply::error(Status::ServiceUnavailable, QStringLiteral("offline"));
    const auto parts = request.url().path(QUrl::FullyEncoded).split(u'/');
    if (parts.size() != 4 || parts[1] != u"device-recordings" || request.method() != QHttpServerRequest::Method::Post)
        return reply::notFound();
    if (request.value("X-API-Key") != m_authToken.toUtf8())
        return reply::error(Status::Unauthorized, QStringLiteral("invalid api key"));
    auto *meeting = find(QUrl::fromPercentEncoding(parts[2].toUtf8()));
    const auto body = jsonBody(request);
    if (!meeting || !body)
        return reply::notFound();
    if (parts[3] == u"finish") {
        meeting->finished = true;
        return reply::json({ { QStringLiteral("ok"), true } });
    }
    if (parts[3] != u"segments" || !body->value(u"segments").isArray())
        return reply::notFound();
    for (const auto &segment : body->value(u"segments").toArray())
        meeting->segments.append(segment);
    ++meeting->saves;
    return reply::json({ { QStringLiteral("saved"), body->value(u"segments").toArray().size() } });
}

MeetingApi::Meeting *MeetingApi::find(const QString &id)
{
    for (auto &meeting : m_meetings) {
        if (meeting.id == id)
            return &meeting;
    }
    return nullptr;
}

QJsonArray MeetingApi::toJson() const
{
    QJsonArray list;
    for (const auto &meeting : m_meetings) {
        list.append(QJsonObject { { QStringLiteral("id"), meeting.id }, { QStringLiteral("title"), meeting.title },
            { QStringLiteral("orgId"), meeting.orgId }, { QStringLiteral("segments"), meeting.segments },
            { QStringLiteral("saves"), meeting.saves }, { QStringLiteral("finished"), meeting.finished } });
    }
    return list;
}
