#include "account_api.h"

#include "dev_people.h"
#include "dev_server.h"
#include "dev_settings.h"
#include "http_replies.h"
#include "sessions.h"

#include <QHttpServerRequest>
#include <QJsonArray>
#include <QUrlQuery>

#include <algorithm>

namespace {
using reply::Status;

QHttpServerResponse notSignedIn()
{
    return reply::error(Status::Unauthorized, QStringLiteral("Not signed in."));
}

int intParameter(const QUrlQuery &query, const QString &name, int fallback)
{
    bool ok = false;
    const int value = query.queryItemValue(name).toInt(&ok);
    return ok ? value : fallback;
}

QJsonObject agentsPage(const QUrlQuery &query)
{
    const auto &people = devPeople();
    const qsizetype limit = std::clamp(intParameter(query, QStringLiteral("limit"), 50), 1, 1000);
    const qsizetype offset = std::max(intParameter(query, QStringLiteral("offset"), 0), 0);
    QJsonArray agents;
    for (qsizetype i = offset; i < std::min(people.size(), offset + limit); ++i)
        agents.append(people[i].toJson());
    return {{QStringLiteral("agents"), agents}, {QStringLiteral("total"), people.size()}};
}

// GET with a query or POST with a form: "user" and an optional "next" path.
QUrlQuery signInFields(const QHttpServerRequest &request)
{
    if (request.method() == QHttpServerRequest::Method::Post)
        return QUrlQuery(QString::fromUtf8(request.body()));
    return request.query();
}

QHttpServerResponse signIn(Sessions &sessions, const QHttpServerRequest &request)
{
    const auto fields = signInFields(request);
    const auto *user = findDevUser(fields.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded));
    if (!user)
        return reply::redirect(QStringLiteral("/login?error=UnknownUser"), Status::SeeOther);
    const auto next = fields.queryItemValue(QStringLiteral("next"), QUrl::FullyDecoded);
    auto response = reply::redirect(reply::localPath(next, QStringLiteral("/home")), Status::SeeOther);
    response.addHeader("Set-Cookie", sessions.open(*user));
    return response;
}
} // namespace

void installAccountApi(DevServer &server, Sessions &sessions, const DevSettings &settings)
{
    server.route(QStringLiteral("/api/auth/me"), [&sessions](const QHttpServerRequest &request) {
        const auto *user = sessions.userOf(request);
        return user ? reply::json({{QStringLiteral("user"), user->toJson()}}) : notSignedIn();
    });
    server.route(QStringLiteral("/api/org/active"), [&sessions](const QHttpServerRequest &request) {
        const auto *user = sessions.userOf(request);
        if (!user)
            return notSignedIn();
        const auto org = user->orgId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(user->orgId);
        return reply::json({{QStringLiteral("org_id"), org}});
    });
    server.route(QStringLiteral("/api/config"), [&sessions, &settings](const QHttpServerRequest &request) {
        if (!sessions.userOf(request))
            return notSignedIn();
        return reply::json({{QStringLiteral("wsUrl"), settings.wsUrl()}, {QStringLiteral("authToken"), settings.authToken}});
    });
    server.route(QStringLiteral("/api/agents"), [&sessions](const QHttpServerRequest &request) {
        return sessions.userOf(request) ? reply::json(agentsPage(request.query())) : notSignedIn();
    });
    server.route(QStringLiteral("/api/dev/sign-in"), [&sessions](const QHttpServerRequest &request) {
        return signIn(sessions, request);
    });
    server.route(QStringLiteral("/api/dev/sign-out"), [&sessions](const QHttpServerRequest &request) {
        auto response = reply::redirect(QStringLiteral("/login"), Status::SeeOther);
        response.addHeader("Set-Cookie", sessions.close(request));
        return response;
    });
}
