#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

// What Copilot needs to reach the live gateway and the meeting API: the gateway's
// WebSocket address and the user's key, handed over by the signed-in page for each
// session start. The token is a secret, and so is every address made from these (the
// live address carries it in its query): never log or show them.
struct CopilotCredentials {
    QString wsUrl;
    QString token;
    std::optional<QString> orgId;

    // The live session address: the gateway's base path + "/copilot/live", with the
    // key, the meeting (when there is one) and the mode in the query.
    QUrl liveUri(const std::optional<QString> &meetingId, const QString &mode) const;
    // A meeting API address: https for a wss gateway, http otherwise.
    QUrl rest(const QString &path) const;
    QList<QPair<QByteArray, QByteArray>> headers() const;
    // The key travels in the live address's query: only "wss" carries it, except to a
    // loopback gateway in a developer build.
    bool isPermitted() const;

private:
    QUrl base() const;
};

// One path segment, percent-encoded: a meeting id never changes the path around it.
QString pathSegment(const QString &text);
