#include "dev_server.h"
#include "dev_settings.h"
#include "http_replies.h"
#include "page_template.h"
#include "pages.h"

#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {
QString queryJson(const QUrlQuery &query)
{
    QJsonObject params;
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
        params.insert(name, value);
    return QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact));
}

QHttpServerResponse teamPage(const QHttpServerRequest &request)
{
    return reply::html(renderPage(QStringLiteral("team.html"),
                                  {{QStringLiteral("path"), request.url().path()},
                                   {QStringLiteral("query"), request.url().query(QUrl::FullyEncoded)},
                                   {QStringLiteral("params"), queryJson(request.query())}}));
}

// "?inner=second" frames the foreign origin instead of an in-app page.
QHttpServerResponse framePage(const QHttpServerRequest &request, const DevSettings &settings)
{
    const bool foreign = request.query().queryItemValue(QStringLiteral("inner")) == u"second";
    const auto source = foreign ? settings.secondOrigin() + QStringLiteral("/foreign") : QStringLiteral("/frame/inner");
    return reply::html(renderPage(QStringLiteral("frame.html"), {{QStringLiteral("frame_src"), source}}));
}
} // namespace

void installFixturePages(DevServer &server, const DevSettings &settings)
{
    server.route(QStringLiteral("/frame"), [&settings](const QHttpServerRequest &request) {
        return framePage(request, settings);
    });
    server.route(QStringLiteral("/frame/inner"), [](const QHttpServerRequest &) {
        return reply::html(renderPage(QStringLiteral("frame_inner.html")));
    });
    server.route(QStringLiteral("/workers/team"), teamPage);
    server.route(QStringLiteral("/new-window"), [&settings](const QHttpServerRequest &) {
        return reply::html(renderPage(QStringLiteral("new_window.html"), {{QStringLiteral("second_origin"), settings.secondOrigin()}}));
    });
    server.route(QStringLiteral("/microphone"), [](const QHttpServerRequest &) {
        return reply::html(renderPage(QStringLiteral("microphone.html")));
    });
}
