#include "audio_latency.h"

#include "computer/host_tools.h"
#include "platform/linux/linux_capture_channel.h"
#include "support/bench_clock.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtEndian>

#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {
constexpr int kRate = 16000;
// Not a multiple of the 100 ms chunk: bursts fall at every point of a chunk.
constexpr int kBurstEveryMs = 1030;
constexpr int kBurstMs = 60;
constexpr qint16 kBurstLevel = 12000;
// A chunk counts as carrying the burst above this level in the system channel.
constexpr int kDetectLevel = 4000;
// Time for the sound server's streams (and a null output's first block) to get going.
constexpr int kSettleMs = 3000;

// Runs the event loop for `ms`.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds, at most `ms`.
void runUntil(int ms, const std::function<bool()> &done)
{
    const auto until = bench::nowNs() + qint64(ms) * 1000000;
    while (!done() && bench::nowNs() < until)
        runFor(5);
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

bool loudInSystem(const QByteArray &chunk)
{
    for (qsizetype at = 2; at + 2 <= chunk.size(); at += 4) {
        if (std::abs(int(qFromLittleEndian<qint16>(chunk.constData() + at))) > kDetectLevel)
            return true;
    }
    return false;
}

// Feeds pacat in real time: silence, and a square-wave burst every second.
class Player final {
public:
    Player()
    {
        m_pacat.start(QStringLiteral("pacat"),
            { QStringLiteral("--playback"), QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=10") });
        m_pacat.waitForStarted();
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { feed(); });
        m_timer.setTimerType(Qt::PreciseTimer);
        // Written before pacat's stream runs, samples would queue and delay every burst.
        QTimer::singleShot(kSettleMs, &m_timer, [this] {
            m_start = bench::nowNs();
            m_timer.start(5);
        });
    }
    ~Player()
    {
        m_pacat.closeWriteChannel();
        m_pacat.kill();
        m_pacat.waitForFinished(2000);
    }
    // When the latest burst was written, if one is waiting to be seen.
    std::optional<qint64> pendingBurst;

private:
    void feed()
    {
        const qint64 due = (bench::nowNs() - m_start) * kRate / 1000000000;
        QByteArray samples;
        for (; m_written < due; ++m_written) {
            const auto inCycle = m_written % (kRate * kBurstEveryMs / 1000);
            const bool burst = m_written > kRate && inCycle < kRate * kBurstMs / 1000;
            if (burst && inCycle == 0)
                m_burstStarts = true;
            const qint16 value = burst ? qint16((m_written / 20) % 2 ? kBurstLevel : -kBurstLevel) : 0;
            char bytes[2];
            qToLittleEndian<qint16>(value, bytes);
            samples.append(bytes, 2);
        }
        m_pacat.write(samples);
        if (m_burstStarts) {
            m_burstStarts = false;
            pendingBurst = bench::nowNs();
        }
    }

    QProcess m_pacat;
    QTimer m_timer;
    qint64 m_start = 0;
    qint64 m_written = 0;
    bool m_burstStarts = false;
};
} // namespace

AudioFigures measureLatency(int seconds)
{
    AudioFigures figures;
    QWebSocketServer server(QStringLiteral("bench"), QWebSocketServer::NonSecureMode);
    server.listen(QHostAddress::LocalHost, 0);
    QList<qint64> sentAt;
    QObject::connect(&server, &QWebSocketServer::newConnection, &server, [&] {
        auto *peer = server.nextPendingConnection();
        QObject::connect(peer, &QWebSocket::binaryMessageReceived, peer, [&](const QByteArray &chunk) {
            const auto now = bench::nowNs();
            if (!sentAt.isEmpty() && loudInSystem(chunk)) {
                figures.toSocketMs.append(bench::msBetween(sentAt.first(), now));
                sentAt.removeFirst();
            }
        });
    });
    QWebSocket client;
    client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort())));
    runUntil(5000, [&] { return client.state() == QAbstractSocket::ConnectedState; });

    LinuxCaptureChannel channel { createHostTools() };
    Player player;
    qint64 firstChunk = 0;
    qint64 lastChunk = 0;
    channel.listen([&](const QString &name, const QVariant &event) {
        if (name != capture_channels::audio)
            return;
        const auto chunk = event.toByteArray();
        const auto now = bench::nowNs();
        if (++figures.chunks == 1)
            firstChunk = now;
        lastChunk = now;
        if (player.pendingBurst && loudInSystem(chunk)) {
            figures.toChunkMs.append(bench::msBetween(*player.pendingBurst, now));
            sentAt.append(*player.pendingBurst);
            figures.chunkToSocketMs.append(0);
            player.pendingBurst.reset();
        }
        client.sendBinaryMessage(chunk);
    });
    const QVariantMap both { { QStringLiteral("mic"), true }, { QStringLiteral("system"), true } };
    channel.invoke(QStringLiteral("startAudio"), both);
    const auto wallStart = bench::nowNs();
    runFor(kSettleMs + seconds * 1000);
    figures.seconds = bench::msBetween(wallStart, bench::nowNs()) / 1000;
    channel.invoke(QStringLiteral("stopAudio"), {});
    if (figures.chunks > 1)
        figures.steadyChunksPerSecond = (figures.chunks - 1) / (bench::msBetween(firstChunk, lastChunk) / 1000);
    for (qsizetype i = 0; i < figures.toSocketMs.size() && i < figures.toChunkMs.size(); ++i)
        figures.chunkToSocketMs[i] = figures.toSocketMs[i] - figures.toChunkMs[i];
    figures.chunkToSocketMs.resize(std::min(figures.toSocketMs.size(), figures.chunkToSocketMs.size()));
    return figures;
}

double measureCpu(int seconds, const QString &sinkProgram)
{
    // The sound and the socket's far end run in processes of their own: only capture,
    // chunking and sending count.
    QProcess noise;
    noise.start(QStringLiteral("pacat"),
        { QStringLiteral("--playback"), QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"), QStringLiteral("/dev/urandom") });
    QProcess sink;
    sink.start(sinkProgram, { QStringLiteral("--sink") });
    if (!sink.waitForReadyRead(5000))
        return -1;
    const auto port = sink.readLine().trimmed().toInt();
    QWebSocket client;
    client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
    runUntil(5000, [&] { return client.state() == QAbstractSocket::ConnectedState; });

    LinuxCaptureChannel channel { createHostTools() };
    channel.listen([&](const QString &name, const QVariant &event) {
        if (name == capture_channels::audio)
            client.sendBinaryMessage(event.toByteArray());
    });
    const QVariantMap both { { QStringLiteral("mic"), true }, { QStringLiteral("system"), true } };
    channel.invoke(QStringLiteral("startAudio"), both);
    runFor(kSettleMs);
    const auto cpuStart = cpuSeconds();
    const auto wallStart = bench::nowNs();
    runFor(seconds * 1000);
    const auto percent = 100 * (cpuSeconds() - cpuStart) / (bench::msBetween(wallStart, bench::nowNs()) / 1000);
    channel.invoke(QStringLiteral("stopAudio"), {});
    noise.kill();
    sink.kill();
    noise.waitForFinished(2000);
    sink.waitForFinished(2000);
    return percent;
}

int runSink()
{
    QWebSocketServer server(QStringLiteral("bench sink"), QWebSocketServer::NonSecureMode);
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    QObject::connect(&server, &QWebSocketServer::newConnection, &server, [&] { server.nextPendingConnection(); });
    std::printf("%d\n", server.serverPort());
    std::fflush(stdout);
    return QCoreApplication::exec();
}
