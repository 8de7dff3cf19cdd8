#pragma once

#include <QAbstractHttpServer>
#include <QHash>
#include <QHttpServerResponse>

#include <functional>

// One loopback origin: exact-path routes, a plain 404 for the rest, and one line on
// stdout per request ("GET /path"; the query is never printed, it may hold codes).
class DevServer final : public QAbstractHttpServer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DevServer)

public:
    using Handler = std::function<QHttpServerResponse(const QHttpServerRequest &)>;
    // Writes its own response on the socket (streamed or unusual replies).
    using RawHandler = std::function<void(const QHttpServerRequest &, QTcpSocket *)>;

    // `logPrefix` starts each request line ("second " for the second origin).
    explicit DevServer(QString logPrefix = {}, QObject *parent = nullptr);

    void route(const QString &path, Handler handler);
    // Every path below `prefix` (ending in "/") that has no exact route.
    void routeBelow(const QString &prefix, RawHandler handler);
    // Answers every path that no exact route takes.
    void setFallback(Handler handler) { m_fallback = std::move(handler); }
    // The port listened on, or 0 when the port cannot be had.
    quint16 listenOnLoopback(quint16 port);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void logRequest(const QHttpServerRequest &request) const;

    QString m_logPrefix;
    QHash<QString, Handler> m_routes;
    QList<QPair<QString, RawHandler>> m_prefixRoutes;
    Handler m_fallback;
};
