#pragma once

#include <QObject>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;
struct LaunchRoute;

// One client per user. The first launch holds a lock and listens on a local socket in a
// folder only this user can reach; a later launch hands it one request ("show" or an
// "olva:" link) and exits. A lock left by a crashed instance is recognised as stale.
class SingleInstance final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    struct Claim final {
        std::unique_ptr<SingleInstance> instance;  // set when this process is the first
        bool forwarded = false;                    // a running instance took this launch: exit
        // Neither: the guard is unavailable (no private folder, or the running instance
        // does not answer); run on without it.
    };

    // Called once at start-up, before any window exists: forwarding waits briefly on
    // the socket, as there is no event loop to run yet. A launch with an "olva:" link
    // forwards the link, a hidden launch forwards nothing, any other asks to show.
    static Claim claim(const QString &appId, const LaunchRoute &route);
    // Where the first instance listens; empty when no private folder can be had.
    static QString socketPath(const QString &appId);

    ~SingleInstance() override;

    static constexpr int kMaxRequestBytes = 4096;

Q_SIGNALS:
    void showRequested();
    void linkReceived(const QString &link);

private:
    explicit SingleInstance(std::unique_ptr<QLockFile> lock);
    bool listen(const QString &path);
    void acceptPending();
    void readRequest(QLocalSocket *socket);
    void handle(const QByteArray &line);

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
