#include "load_beacon.h"

#include "dev_server.h"

#include <QHttpServerResponse>

void installLoadBeacon(DevServer &server)
{
    server.route(QStringLiteral("/home/loaded"), [](const QHttpServerRequest &) {
        return QHttpServerResponse(QHttpServerResponse::StatusCode::NoContent);
    });
}
