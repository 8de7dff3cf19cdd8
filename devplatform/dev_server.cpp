#include "dev_server.h"

#include "http_replies.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>

#include <cstdio>

DevServer::DevServer(QString logPrefix, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_logPrefix(std::move(logPrefix))
{
}

void DevServer::route(const QString &path, Handler handler)
{
    m_routes.insert(path, std::move(handler));
}

void DevServer::routeBelow(const QString &prefix, RawHandler handler)
{
    m_prefixRoutes.append({prefix, std::move(handler)});
}

quint16 DevServer::listenOnLoopback(quint16 port)
{
    return listen(QHostAddress::LocalHost, port);
}

bool DevServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    logRequest(request);
    // Qt 6.4 hands a WebSocket handshake on to newWebSocketConnection() only when this
    // reports it handled, with nothing written.
    if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
        return true;
    const auto route = m_routes.constFind(request.url().path());
    if (route == m_routes.cend()) {
        for (const auto &[prefix, handler] : std::as_const(m_prefixRoutes)) {
            if (request.url().path().startsWith(prefix)) {
                handler(request, socket);
                return true;
            }
        }
    }
    auto response = route != m_routes.cend() ? (*route)(request)
        : m_fallback                         ? m_fallback(request)
                                             : reply::notFound();
    response.write(makeResponder(request, socket));
    return true;
}

void DevServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    reply::notFound().write(makeResponder(request, socket));
}

void DevServer::logRequest(const QHttpServerRequest &request) const
{
    const auto method = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method()));
    // The encoded path keeps control characters out of the line tests parse.
    std::printf("%s%s %s\n", qPrintable(m_logPrefix), method ? QByteArray(method).toUpper().constData() : "OTHER",
                request.url().path(QUrl::FullyEncoded).toUtf8().constData());
    std::fflush(stdout);
}
