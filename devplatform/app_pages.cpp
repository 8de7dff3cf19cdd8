#include "dev_server.h"
#include "dev_settings.h"
#include "http_replies.h"
#include "page_template.h"
#include "pages.h"
#include "sessions.h"

#include <QHttpServerRequest>
#include <QUrlQuery>

namespace {
QString clientBuild(const QHttpServerRequest &request)
{
    const auto agent = QString::fromUtf8(request.value("User-Agent"));
    const auto at = agent.indexOf(QStringLiteral("OlvaApp/"));
    return at < 0 ? QStringLiteral("a plain browser") : agent.mid(at);
}

QString accountText(const DevUser *user)
{
    if (!user)
        return QStringLiteral("Not signed in.");
    const auto workspace = user->orgId.isEmpty() ? QStringLiteral("a personal workspace") : user->orgId;
    return QStringLiteral("Signed in as %1 (user %2) in %3.").arg(user->name).arg(user->id).arg(workspace);
}

QString loginError(const QString &code)
{
    if (code.isEmpty())
        return {};
    if (code == u"AppHandoff")
        return QStringLiteral("Signing in through your browser did not finish. Try again.");
    if (code == u"UnknownUser")
        return QStringLiteral("There is no dev account with that name.");
    return QStringLiteral("Sign-in failed (%1).").arg(code);
}

// Never loaded: the client hands any navigation to this host to the browser handoff.
QString googleSignInUrl(const DevSettings &settings)
{
    QUrlQuery query;
    const auto add = [&query](const QString &name, const QString &value) {
        query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("client_id"), QStringLiteral("olva-devplatform"));
    add(QStringLiteral("redirect_uri"), settings.origin() + QStringLiteral("/api/auth/callback/google"));
    add(QStringLiteral("response_type"), QStringLiteral("code"));
    add(QStringLiteral("scope"), QStringLiteral("openid email profile"));
    QUrl url(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QHttpServerResponse loginPage(const QHttpServerRequest &request, const DevSettings &settings)
{
    const auto code = request.query().queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    const auto next = request.query().queryItemValue(QStringLiteral("next"), QUrl::FullyDecoded);
    return reply::html(renderPage(QStringLiteral("login.html"),
                                  {{QStringLiteral("error_code"), code},
                                   {QStringLiteral("error"), loginError(code)},
                                   {QStringLiteral("next"), reply::localPath(next, QStringLiteral("/home"))},
                                   {QStringLiteral("google_url"), googleSignInUrl(settings)}}));
}
} // namespace

void installAppPages(DevServer &server, const Sessions &sessions, const DevSettings &settings)
{
    server.route(QStringLiteral("/"), [](const QHttpServerRequest &) { return reply::redirect(QStringLiteral("/home")); });
    server.route(QStringLiteral("/home"), [&sessions, &settings](const QHttpServerRequest &request) {
        if (settings.homeStatus != 0)
            return statusReply(settings.homeStatus, settings.homeEmpty);
        const auto *user = sessions.userOf(request);
        return reply::html(renderPage(QStringLiteral("home.html"),
                                      {{QStringLiteral("client"), clientBuild(request)},
                                       {QStringLiteral("account"), accountText(user)},
                                       {QStringLiteral("signed_in"), user ? QStringLiteral("yes") : QStringLiteral("no")}}));
    });
    server.route(QStringLiteral("/login"), [&settings](const QHttpServerRequest &request) {
        return loginPage(request, settings);
    });
    server.route(QStringLiteral("/workers/desktop-peoples"), [](const QHttpServerRequest &) {
        return reply::html(renderPage(QStringLiteral("desktop_peoples.html"), {}));
    });
    server.route(QStringLiteral("/lab"), [](const QHttpServerRequest &request) {
        return reply::html(renderPage(QStringLiteral("lab.html"), {{QStringLiteral("client"), clientBuild(request)}}));
    });
}
