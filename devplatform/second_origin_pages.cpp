#include "dev_server.h"
#include "dev_settings.h"
#include "http_replies.h"
#include "page_template.h"
#include "pages.h"

#include <QHttpServerRequest>

void installSecondOriginPages(DevServer &server, const DevSettings &settings)
{
    server.route(QStringLiteral("/"), [](const QHttpServerRequest &) { return reply::redirect(QStringLiteral("/foreign")); });
    server.route(QStringLiteral("/foreign"), [&settings](const QHttpServerRequest &) {
        return reply::html(renderPage(QStringLiteral("foreign.html"), {{QStringLiteral("app_origin"), settings.origin()}}));
    });
    server.route(QStringLiteral("/microphone"), [](const QHttpServerRequest &) {
        return reply::html(renderPage(QStringLiteral("microphone.html")));
    });
}
