#pragma once

#include "copilot/copilot_socket.h"

#include <QTimer>
#include <QWebSocket>

#include <optional>

// CopilotSocket over a Qt WebSocket: text frames that parse as JSON objects become
// messages; binary frames, other JSON and text that is not JSON are dropped.
class IoSocket final : public CopilotSocket {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IoSocket)

public:
    static constexpr int kOpenTimeoutMs = 12000;
    static constexpr int kPingIntervalMs = 20000;

    explicit IoSocket(std::unique_ptr<QWebSocket> socket, int pingIntervalMs = kPingIntervalMs);
    ~IoSocket() override;

    void sendJson(const QJsonObject &message) override;
    void sendAudio(const QByteArray &chunk) override;
    void close() override;
    void startMessages() override;
    QWebSocket *webSocket() const { return m_socket.get(); }

    // The filter, on its own for tests and the fuzzer.
    static std::optional<QJsonObject> decode(const QString &frame);

private:
    bool isOpen() const;
    void ping();
    void finish(bool failed);

    void deliver(const QJsonObject &message);

    std::unique_ptr<QWebSocket> m_socket;
    QTimer m_ping;
    int m_pingIntervalMs;
    // Until startMessages(): what arrived, and whether the socket already ended.
    QList<QJsonObject> m_held;
    std::optional<bool> m_heldDone;
    bool m_delivering = false;
    bool m_awaitingPong = false;
    bool m_done = false;
};
