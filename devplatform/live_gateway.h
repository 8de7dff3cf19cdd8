#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

class DevServer;
class QWebSocket;

// The live gateway's "/copilot/live" WebSocket, scripted: "ready" with a policy, a
// welcome card, one transcript line per second of audio received, thinking and an
// answer card for each question, a card for each error seen on screen.
//
// Audio arrives as binary frames of interleaved stereo 16 kHz 16-bit little-endian PCM,
// the microphone first and the system audio second, normally 100 ms (6400 bytes) each.
// For each source it counts how many seconds carried sound.
//
// Tests can make it drop every connection, or close its port for a while (the meeting
// API on the same port fails every request meanwhile), and read back everything it received.
class LiveGateway final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LiveGateway)

public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kBytesPerFrame = 4;

    // One connection: what the client said and how much audio it sent.
    struct Session {
        QString meetingId;
        QString mode;
        QJsonArray received;
        qint64 frames = 0;
        double micSeconds = 0;
        double systemSeconds = 0;
        bool open = true;

        QJsonObject toJson() const;
    };

    LiveGateway(DevServer &server, QString authToken, QObject *parent = nullptr);
    ~LiveGateway() override;

    void setPolicy(const QJsonObject &policy) { m_policy = policy; }
    // Seconds of audio between two transcript lines; 0 stops them.
    void setSecondsPerLine(int seconds) { m_secondsPerLine = seconds; }
    // Closes every open connection as a network drop would.
    void dropConnections();
    // Closes the port now and opens it again after `ms`: connections fail at once.
    void refuseFor(int ms);
    bool refusing() const { return m_refusing; }
    // A final transcript line to every open connection.
    void say(const QString &text, int channel);
    // A gateway "error" to every open connection.
    void sendError(const QString &code, const QString &message);

    const std::vector<std::unique_ptr<Session>> &sessions() const { return m_sessions; }
    int openConnections() const;
    // The client messages of one kind received, over every connection, in order.
    QList<QJsonObject> receivedOfType(const QString &type) const;
    QJsonObject report() const;

Q_SIGNALS:
    void received(const QJsonObject &message);
    // The port closed or opened again. Connections made before the close may linger
    // (HTTP keep-alive): the meeting API follows this to fail them too.
    void refusingChanged(bool refusing);

private:
    struct Connection;

    void accept();
    void onText(Connection &connection, const QString &text);
    void onAudio(Connection &connection, const QByteArray &data);
    void onStart(Connection &connection);
    void sendLine(Connection &connection, const QString &text, int channel);
    void send(Connection &connection, const QJsonObject &message);
    void reopen();

    DevServer &m_server;
    QString m_authToken;
    QJsonObject m_policy;
    int m_secondsPerLine = 1;
    bool m_refusing = false;
    QTimer m_reopen;
    QList<quint16> m_ports;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::vector<std::unique_ptr<Session>> m_sessions;
    QHash<QString, int> m_linesPerMeeting;
    int m_answers = 0;
};
