#include "copilot/io_socket.h"

#include <QCoroWebSocket>
#include <QJsonDocument>
#include <QPointer>

#include <utility>

IoSocket::IoSocket(std::unique_ptr<QWebSocket> socket, int pingIntervalMs)
    : m_socket(std::move(socket))
    , m_pingIntervalMs(pingIntervalMs)
{
    m_socket->setParent(nullptr);
    connect(m_socket.get(), &QWebSocket::textMessageReceived, this, [this](const QString &frame) {
        if (const auto decoded = decode(frame))
            deliver(*decoded);
    });
    connect(m_socket.get(), &QWebSocket::pong, this, [this] { m_awaitingPong = false; });
    connect(m_socket.get(), &QWebSocket::disconnected, this, [this] { finish(false); });
    connect(
        m_socket.get(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] { finish(true); });
    connect(&m_ping, &QTimer::timeout, this, &IoSocket::ping);
}

IoSocket::~IoSocket()
{
    m_done = true;
    m_socket->disconnect(this);
    m_socket->abort();
}

std::optional<QJsonObject> IoSocket::decode(const QString &frame)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(frame.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

void IoSocket::deliver(const QJsonObject &message)
{
    if (m_delivering)
        Q_EMIT this->message(message);
    else
        m_held.append(message);
}

void IoSocket::startMessages()
{
    if (m_delivering)
        return;
    m_delivering = true;
    QPointer self(this);
    const auto held = std::exchange(m_held, {});
    for (const auto &message : held) {
        Q_EMIT this->message(message);
        if (!self)
            return;
    }
    if (m_heldDone)
        Q_EMIT done(*m_heldDone);
    else if (!m_done)
        m_ping.start(m_pingIntervalMs);
}

bool IoSocket::isOpen() const
{
    return !m_done && m_socket->state() == QAbstractSocket::ConnectedState;
}

void IoSocket::sendJson(const QJsonObject &message)
{
    if (isOpen())
        m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void IoSocket::sendAudio(const QByteArray &chunk)
{
    if (isOpen())
        m_socket->sendBinaryMessage(chunk);
}

void IoSocket::close()
{
    m_ping.stop();
    m_socket->close();
}

void IoSocket::ping()
{
    if (m_awaitingPong) {
        // The peer went quiet: a half-open connection would otherwise wait forever.
        m_socket->abort();
        finish(true);
        return;
    }
    m_awaitingPong = true;
    m_socket->ping();
}

void IoSocket::finish(bool failed)
{
    if (m_done)
        return;
    m_done = true;
    m_ping.stop();
    if (m_delivering)
        Q_EMIT done(failed);
    else
        m_heldDone = failed;
}

QCoro::Task<Result<std::shared_ptr<CopilotSocket>>> connectSocket(QUrl uri)
{
    // Wrapped before it opens: the gateway may speak in the same read as its handshake.
    auto socket = std::make_shared<IoSocket>(std::make_unique<QWebSocket>());
    auto *webSocket = socket->webSocket();
    const std::chrono::milliseconds limit(IoSocket::kOpenTimeoutMs);
    const bool open = co_await qCoro(webSocket).open(uri, limit);
    if (!open || webSocket->state() != QAbstractSocket::ConnectedState)
        co_return Failure { QStringLiteral("The live connection could not be opened.") };
    co_return std::shared_ptr<CopilotSocket>(std::move(socket));
}
