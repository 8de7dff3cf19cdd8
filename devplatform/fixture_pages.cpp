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

// "/status?code=404" answers with that status and the web app's own error page;
// "&empty=1" answers with no body at all, so the browser has no document to show.
QHttpServerResponse statusPage(const QHttpServerRequest &request)
{
    return statusReply(request.query().queryItemValue(QStringLiteral("code")).toInt(),
                       request.query().queryItemValue(QStringLiteral("empty")) == u"1");
}

// A file the browser saves instead of showing: the page that linked to it stays.
QHttpServerResponse downloadFile(const QHttpServerRequest &)
{
    QHttpServerResponse response("text/plain; charset=utf-8", "Notes from devplatform\n");
    response.addHeader("Content-Disposition", "attachment; filename=\"notes.txt\"");
    response.addHeader("Cache-Control", "no-store");
    return response;
}
} // namespace

QHttpServerResponse statusReply(int code, bool empty)
{
    const auto status = code >= 400 && code <= 599 ? reply::Status(code) : reply::Status::NotFound;
    if (empty)
        return QHttpServerResponse(status);
    auto page = renderPage(QStringLiteral("status.html"), {{QStringLiteral("code"), QString::number(int(status))}});
    QHttpServerResponse response("text/html; charset=utf-8", page, status);
    response.addHeader("Cache-Control", "no-store");
    return response;
}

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
    server.route(QStringLiteral("/status"), statusPage);
    server.route(QStringLiteral("/download/notes.txt"), downloadFile);
}
