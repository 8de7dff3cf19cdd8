#include "handoff_api.h"

#include "dev_server.h"
#include "handoff_codes.h"
#include "http_replies.h"
#include "sessions.h"

#include <QHttpServerRequest>
#include <QUrlQuery>

namespace {
using reply::Status;

QString parameter(const QHttpServerRequest &request, const QString &name)
{
    return request.query().queryItemValue(name, QUrl::FullyDecoded);
}

QHttpServerResponse start(HandoffCodes &codes, Sessions &sessions, const QHttpServerRequest &request)
{
    // The callback goes only to the app's own link, never to a caller-chosen address.
    if (parameter(request, QStringLiteral("redirect_uri")) != u"olva://auth")
        return reply::error(Status::BadRequest, QStringLiteral("redirect_uri must be olva://auth."));
    const auto challenge = parameter(request, QStringLiteral("challenge"));
    if (!HandoffCodes::isChallenge(challenge))
        return reply::error(Status::BadRequest, QStringLiteral("challenge must be an S256 challenge."));
    const auto *user = sessions.userOf(request);
    const auto code = codes.issue(challenge, (user ? *user : defaultDevUser()).login);
    return reply::redirect(QStringLiteral("olva://auth/callback?code=") + code);
}

QHttpServerResponse exchange(HandoffCodes &codes, Sessions &sessions, const QHttpServerRequest &request)
{
    const auto login = codes.redeem(parameter(request, QStringLiteral("code")), parameter(request, QStringLiteral("verifier")));
    const auto *user = login ? findDevUser(*login) : nullptr;
    if (!user)
        return reply::redirect(QStringLiteral("/login?error=AppHandoff"));
    auto response = reply::redirect(QStringLiteral("/home"));
    response.addHeader("Set-Cookie", sessions.open(*user));
    return response;
}
} // namespace

void installHandoffApi(DevServer &server, HandoffCodes &codes, Sessions &sessions)
{
    server.route(QStringLiteral("/api/app-auth/start"), [&codes, &sessions](const QHttpServerRequest &request) {
        return start(codes, sessions, request);
    });
    server.route(QStringLiteral("/api/app-auth/exchange"), [&codes, &sessions](const QHttpServerRequest &request) {
        return exchange(codes, sessions, request);
    });
}
