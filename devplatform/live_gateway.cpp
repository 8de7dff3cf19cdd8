#include "live_gateway.h"

#include "dev_server.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpServer>
#include <QUrlQuery>
#include <QWebSocket>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int kWindowFrames = LiveGateway::kSampleRate / 10; // 100 ms
constexpr int kSoundLevel = 300;
constexpr double kWindowSeconds = 0.1;

QJsonObject parsed(const QString &text)
{
    const auto document = QJsonDocument::fromJson(text.toUtf8());
    return document.isObject() ? document.object() : QJsonObject {};
}
} // namespace

struct LiveGateway::Connection {
    std::unique_ptr<QWebSocket> socket;
    Session *session = nullptr;
    QByteArray partialFrame;
    int windowFrames = 0;
    int micPeak = 0;
    int systemPeak = 0;
    int micWindows = 0; // of the current second, for the line's channel
    int systemWindows = 0;
    qint64 framesSinceLine = 0;
};

QJsonObject LiveGateway::Session::toJson() const
{
    return { { QStringLiteral("meetingId"), meetingId }, { QStringLiteral("mode"), mode },
        { QStringLiteral("received"), received }, { QStringLiteral("seconds"), double(frames) / kSampleRate },
        { QStringLiteral("micSeconds"), micSeconds }, { QStringLiteral("systemSeconds"), systemSeconds },
        { QStringLiteral("open"), open } };
}

LiveGateway::LiveGateway(DevServer &server, QString authToken, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_authToken(std::move(authToken))
{
    m_reopen.setSingleShot(true);
    connect(&m_reopen, &QTimer::timeout, this, &LiveGateway::reopen);
    connect(&m_server, &DevServer::newWebSocketConnection, this, &LiveGateway::accept);
}

LiveGateway::~LiveGateway() = default;

void LiveGateway::accept()
{
    while (m_server.hasPendingWebSocketConnections()) {
        auto socket = m_server.nextPendingWebSocketConnection();
        const auto url = socket->requestUrl();
        const QUrlQuery query(url);
        if (!url.path().endsWith(QStringLiteral("/copilot/live"))) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
            socket.release()->deleteLater();
            continue;
        }
        auto connection = std::make_unique<Connection>();
        auto session = std::make_unique<Session>();
        session->meetingId = query.queryItemValue(QStringLiteral("meeting_id"), QUrl::FullyDecoded);
        session->mode = query.queryItemValue(QStringLiteral("mode"), QUrl::FullyDecoded);
        connection->session = session.get();
        m_sessions.push_back(std::move(session));
        auto *raw = connection.get();
        connection->socket = std::move(socket);
        connect(raw->socket.get(), &QWebSocket::textMessageReceived, this,
            [this, raw](const QString &text) { onText(*raw, text); });
        connect(raw->socket.get(), &QWebSocket::binaryMessageReceived, this,
            [this, raw](const QByteArray &data) { onAudio(*raw, data); });
        connect(raw->socket.get(), &QWebSocket::disconnected, this, [raw] { raw->session->open = false; });
        m_connections.push_back(std::move(connection));
        if (query.queryItemValue(QStringLiteral("api_key"), QUrl::FullyDecoded) != m_authToken) {
            send(*raw,
                { { QStringLiteral("type"), QStringLiteral("error") },
                    { QStringLiteral("code"), QStringLiteral("invalid_api_key") },
                    { QStringLiteral("message"), QStringLiteral("This API key is not valid.") } });
            raw->socket->close();
            continue;
        }
        send(*raw,
            { { QStringLiteral("type"), QStringLiteral("ready") }, { QStringLiteral("policy"), m_policy },
                { QStringLiteral("mode"), raw->session->mode },
                { QStringLiteral("model"), QStringLiteral("olva-dev-live") } });
    }
}

void LiveGateway::send(Connection &connection, const QJsonObject &message)
{
    if (connection.socket->state() == QAbstractSocket::ConnectedState)
        connection.socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void LiveGateway::onText(Connection &connection, const QString &text)
{
    const auto message = parsed(text);
    connection.session->received.append(message);
    Q_EMIT received(message);
    const auto type = message.value(u"type").toString();
    if (type == u"start") {
        onStart(connection);
    } else if (type == u"ask") {
        const auto question = message.value(u"q").toString();
        const auto id = QStringLiteral("answer-%1").arg(++m_answers);
        send(connection,
            { { QStringLiteral("type"), QStringLiteral("thinking") },
                { QStringLiteral("trigger"),
                    QJsonObject {
                        { QStringLiteral("kind"), QStringLiteral("ask") }, { QStringLiteral("q"), question } } } });
        send(connection,
            { { QStringLiteral("type"), QStringLiteral("card") }, { QStringLiteral("id"), id },
                { QStringLiteral("kind"), QStringLiteral("answer") }, { QStringLiteral("title"), question },
                { QStringLiteral("body"), QStringLiteral("Here is what I found about: ") + question } });
    } else if (type == u"ctx" && message.value(u"event").toString() == u"error") {
        send(connection,
            { { QStringLiteral("type"), QStringLiteral("card") },
                { QStringLiteral("id"), QStringLiteral("error-%1").arg(++m_answers) },
                { QStringLiteral("kind"), QStringLiteral("error") },
                { QStringLiteral("title"), QStringLiteral("Error in ") + message.value(u"app").toString() },
                { QStringLiteral("body"), message.value(u"text").toString().right(200) } });
    } else if (type == u"end") {
        send(connection, { { QStringLiteral("type"), QStringLiteral("ended") } });
        connection.socket->close();
    }
}

void LiveGateway::onStart(Connection &connection)
{
    send(connection,
        { { QStringLiteral("type"), QStringLiteral("stt") },
            { QStringLiteral("state"), QStringLiteral("listening") } });
    if (!connection.session->meetingId.isEmpty()) {
        send(connection,
            { { QStringLiteral("type"), QStringLiteral("meeting") },
                { QStringLiteral("id"), connection.session->meetingId },
                { QStringLiteral("title"), QStringLiteral("Copilot session") } });
    }
    send(connection,
        { { QStringLiteral("type"), QStringLiteral("card") }, { QStringLiteral("id"), QStringLiteral("welcome") },
            { QStringLiteral("supersedes"), QStringLiteral("welcome") },
            { QStringLiteral("kind"), QStringLiteral("tip") },
            { QStringLiteral("title"), QStringLiteral("Olva is listening") },
            { QStringLiteral("body"), QStringLiteral("Ask anything, or keep talking.") } });
}

void LiveGateway::onAudio(Connection &connection, const QByteArray &data)
{
    auto bytes = connection.partialFrame + data;
    const auto whole = bytes.size() / kBytesPerFrame;
    connection.partialFrame = bytes.mid(whole * kBytesPerFrame);
    const auto *samples = reinterpret_cast<const uchar *>(bytes.constData());
    for (qsizetype frame = 0; frame < whole; ++frame) {
        const int mic = std::abs(int(qFromLittleEndian<qint16>(samples + frame * kBytesPerFrame)));
        const int system = std::abs(int(qFromLittleEndian<qint16>(samples + frame * kBytesPerFrame + 2)));
        connection.micPeak = std::max(connection.micPeak, mic);
        connection.systemPeak = std::max(connection.systemPeak, system);
        if (++connection.windowFrames < kWindowFrames)
            continue;
        if (connection.micPeak > kSoundLevel) {
            connection.session->micSeconds += kWindowSeconds;
            ++connection.micWindows;
        }
        if (connection.systemPeak > kSoundLevel) {
            connection.session->systemSeconds += kWindowSeconds;
            ++connection.systemWindows;
        }
        connection.windowFrames = connection.micPeak = connection.systemPeak = 0;
    }
    connection.session->frames += whole;
    connection.framesSinceLine += whole;
    if (m_secondsPerLine > 0 && connection.framesSinceLine >= qint64(m_secondsPerLine) * kSampleRate) {
        connection.framesSinceLine = 0;
        const int channel = connection.micWindows > connection.systemWindows ? 0 : 1;
        connection.micWindows = connection.systemWindows = 0;
        const auto key = connection.session->meetingId;
        sendLine(connection, QStringLiteral("Line %1 of the meeting.").arg(m_linesPerMeeting.value(key) + 1), channel);
    }
}

void LiveGateway::sendLine(Connection &connection, const QString &text, int channel)
{
    const auto number = ++m_linesPerMeeting[connection.session->meetingId];
    send(connection,
        { { QStringLiteral("type"), QStringLiteral("transcript") }, { QStringLiteral("t"), QStringLiteral("partial") },
            { QStringLiteral("ch"), channel }, { QStringLiteral("text"), text.left(8) } });
    send(connection,
        { { QStringLiteral("type"), QStringLiteral("transcript") }, { QStringLiteral("t"), QStringLiteral("final") },
            { QStringLiteral("ch"), channel }, { QStringLiteral("text"), text },
            { QStringLiteral("id"), QStringLiteral("L%1").arg(number) }, { QStringLiteral("start"), number - 1.0 },
            { QStringLiteral("end"), double(number) },
            { QStringLiteral("speaker"), channel == 0 ? QJsonValue() : QJsonValue(0) } });
}

void LiveGateway::say(const QString &text, int channel)
{
    for (auto &connection : m_connections) {
        if (connection->session->open)
            sendLine(*connection, text, channel);
    }
}

void LiveGateway::sendError(const QString &code, const QString &message)
{
    for (auto &connection : m_connections) {
        if (connection->session->open)
            send(*connection,
                { { QStringLiteral("type"), QStringLiteral("error") }, { QStringLiteral("code"), code },
                    { QStringLiteral("message"), message } });
    }
}

void LiveGateway::dropConnections()
{
    for (auto &connection : m_connections) {
        if (connection->session->open)
            connection->socket->close(QWebSocketProtocol::CloseCodeGoingAway);
    }
}

void LiveGateway::refuseFor(int ms)
{
    if (!m_refusing) {
        m_ports = m_server.serverPorts();
        for (auto *server : m_server.servers())
            server->close();
        m_refusing = true;
        Q_EMIT refusingChanged(true);
    }
    dropConnections();
    m_reopen.start(ms);
}

void LiveGateway::reopen()
{
    const auto servers = m_server.servers();
    for (int i = 0; i < servers.size() && i < m_ports.size(); ++i)
        servers[i]->listen(QHostAddress::LocalHost, m_ports[i]);
    m_refusing = false;
    Q_EMIT refusingChanged(false);
}

QList<QJsonObject> LiveGateway::receivedOfType(const QString &type) const
{
    QList<QJsonObject> found;
    for (const auto &session : m_sessions) {
        for (const auto &message : session->received) {
            if (message.toObject().value(u"type").toString() == type)
                found.append(message.toObject());
        }
    }
    return found;
}

int LiveGateway::openConnections() const
{
    return int(std::count_if(
        m_connections.begin(), m_connections.end(), [](const auto &connection) { return connection->session->open; }));
}

QJsonObject LiveGateway::report() const
{
    QJsonArray sessions;
    for (const auto &session : m_sessions)
        sessions.append(session->toJson());
    return { { QStringLiteral("sessions"), sessions }, { QStringLiteral("refusing"), m_refusing } };
}
