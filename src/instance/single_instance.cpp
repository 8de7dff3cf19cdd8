#include "instance/single_instance.h"

#include "config/launch_route.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kForwardTimeoutMs = 2000;
constexpr int kRetryPauseMs = 50;
constexpr int kIdleConnectionMs = 3000;
const QByteArray kShow = QByteArrayLiteral("show");
const QByteArray kLinkPrefix = QByteArrayLiteral("link ");

bool isPrivateFolder(const QString &path, bool followLinks)
{
    struct stat info {};
    const auto name = QFile::encodeName(path);
    const int rc = followLinks ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info);
    return rc == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// The user's runtime folder, or a folder of our own under the temporary folder. One
// that others can reach is never used: the socket must stay this user's alone.
QString privateFolder(const QString &appId)
{
    const auto runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime, true))
        return runtime;
    const auto fallback = QDir::tempPath() + u'/' + appId + u'-' + QString::number(::getuid());
    ::mkdir(QFile::encodeName(fallback).constData(), 0700);
    return isPrivateFolder(fallback, false) ? fallback : QString();
}

bool isOlvaLink(const QUrl &url)
{
    return url.isValid() && url.scheme() == u"olva";
}

QByteArray requestFor(const LaunchRoute &route)
{
    const QUrl link(route.link);
    if (!route.link.isEmpty() && isOlvaLink(link)) {
        const auto request = kLinkPrefix + link.toEncoded() + '\n';
        if (request.size() <= SingleInstance::kMaxRequestBytes)
            return request;
    }
    return route.background ? QByteArray() : kShow + '\n';
}

bool connectWithRetries(QLocalSocket &socket, const QString &path)
{
    const QDeadlineTimer deadline(kForwardTimeoutMs);
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            return true;
        socket.abort();
        if (deadline.hasExpired())
            return false;
        // The running instance may hold the lock but not listen yet.
        QThread::msleep(kRetryPauseMs);
    }
}

bool forward(const QString &path, const QByteArray &request)
{
    if (request.isEmpty())
        return true;
    QLocalSocket socket;
    if (!connectWithRetries(socket, path))
        return false;
    socket.write(request);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kForwardTimeoutMs))
            return false;
    }
    socket.disconnectFromServer();
    return true;
}

void drop(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}
} // namespace

SingleInstance::Claim SingleInstance::claim(const QString &appId, const LaunchRoute &route)
{
    const auto path = socketPath(appId);
    if (path.isEmpty())
        return {};
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    // Only a lock whose process is gone counts as stale, however old it is.
    lock->setStaleLockTime(0);
    if (!lock->tryLock()) {
        Claim claim;
        if (lock->error() != QLockFile::LockFailedError)
            return claim;
        claim.forwarded = forward(path, requestFor(route));
        return claim;
    }
    std::unique_ptr<SingleInstance> instance(new SingleInstance(std::move(lock)));
    if (!instance->listen(path))
        return {};
    Claim claim;
    claim.instance = std::move(instance);
    return claim;
}

QString SingleInstance::socketPath(const QString &appId)
{
    const auto folder = privateFolder(appId);
    if (folder.isEmpty())
        return {};
    return folder + u'/' + appId + u'-' + QString::number(::getuid()) + QStringLiteral(".socket");
}

SingleInstance::SingleInstance(std::unique_ptr<QLockFile> lock)
    : m_lock(std::move(lock)), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptPending);
}

SingleInstance::~SingleInstance()
{
    // Remove the socket before giving up the lock that guards it.
    m_server->close();
}

bool SingleInstance::listen(const QString &path)
{
    // We hold the lock, so whatever is at the path was left by a crashed instance.
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

void SingleInstance::acceptPending()
{
    while (auto *socket = m_server->nextPendingConnection()) {
        socket->setReadBufferSize(kMaxRequestBytes);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kIdleConnectionMs, socket, [socket] { drop(socket); });
        readRequest(socket);
    }
}

// One request per connection: a single line of at most kMaxRequestBytes.
void SingleInstance::readRequest(QLocalSocket *socket)
{
    if (socket->canReadLine()) {
        const auto line = socket->readLine(kMaxRequestBytes + 1);
        drop(socket);
        handle(line.chopped(1));
    } else if (socket->bytesAvailable() >= kMaxRequestBytes) {
        drop(socket);
    }
}

void SingleInstance::handle(const QByteArray &line)
{
    if (line == kShow) {
        Q_EMIT showRequested();
        return;
    }
    if (!line.startsWith(kLinkPrefix))
        return;
    const auto link = QUrl::fromEncoded(line.mid(kLinkPrefix.size()), QUrl::StrictMode);
    if (isOlvaLink(link))
        Q_EMIT linkReceived(link.toString(QUrl::FullyEncoded));
}
