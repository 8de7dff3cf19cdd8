#pragma once

#include <QString>

// What the command line sets and the listening ports, read by the routes at request time.
struct DevSettings {
    quint16 port = 0;
    quint16 secondPort = 0;
    QString authToken;
    // When set, "/home" answers with this error status (and no body with homeEmpty), so
    // tests can see the client's first load fail.
    int homeStatus = 0;
    bool homeEmpty = false;
    quint16 gatewayPort = 0;

    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }
    QString secondOrigin() const { return QStringLiteral("http://127.0.0.1:%1").arg(secondPort); }
    // The live gateway and the meeting API have a port of their own, so that tests can
    // take them offline while the web app stays up.
    QString wsUrl() const { return QStringLiteral("ws://127.0.0.1:%1/ws").arg(gatewayPort); }
};
