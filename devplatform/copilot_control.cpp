#include "copilot_control.h"

#include "dev_server.h"
#include "http_replies.h"
#include "live_gateway.h"
#include "meeting_api.h"

#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QUrlQuery>

void installCopilotControl(DevServer &server, LiveGateway &gateway, MeetingApi &meetings)
{
    const auto ok = [] { return reply::json({ { QStringLiteral("ok"), true } }); };
    server.route(QStringLiteral("/api/dev/copilot/drop"), [&gateway, ok](const QHttpServerRequest &) {
        gateway.dropConnections();
        return ok();
    });
    server.route(QStringLiteral("/api/dev/copilot/refuse"), [&gateway, ok](const QHttpServerRequest &request) {
        gateway.refuseFor(request.query().queryItemValue(QStringLiteral("ms")).toInt());
        return ok();
    });
    server.route(QStringLiteral("/api/dev/copilot/say"), [&gateway, ok](const QHttpServerRequest &request) {
        const auto query = request.query();
        gateway.say(query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
            query.queryItemValue(QStringLiteral("ch")).toInt());
        return ok();
    });
    server.route(QStringLiteral("/api/dev/copilot/error"), [&gateway, ok](const QHttpServerRequest &request) {
        const auto query = request.query();
        gateway.sendError(query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded),
            query.queryItemValue(QStringLiteral("message"), QUrl::FullyDecoded));
        return ok();
    });
    server.route(QStringLiteral("/api/dev/copilot/policy"), [&gateway, ok](const QHttpServerRequest &request) {
        gateway.setPolicy(QJsonDocument::fromJson(request.body()).object());
        return ok();
    });
    server.route(QStringLiteral("/api/dev/copilot/report"), [&gateway, &meetings](const QHttpServerRequest &) {
        auto report = gateway.report();
        report.insert(QStringLiteral("meetings"), meetings.toJson());
        return reply::json(report);
    });
}
