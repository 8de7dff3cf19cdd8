// Copilot's figures on Linux: how long a burst of system audio takes from the sound
// server to a chunk and onto a WebSocket, the CPU that streaming both sources costs, and
// the time redaction and screen tracking take for a 4,000-character reading.
//   olva_bench_copilot_capture [seconds of each audio run, default 20]   (bench/copilot_capture/run)
#include "audio_latency.h"
#include "copilot/screen_context_tracker.h"
#include "copilot/secret_redaction.h"
#include "support/bench_clock.h"
#include "support/figures.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
// A terminal-like screen of 4,000 characters: build output, a few secrets, an error.
QString reading(int variant)
{
    QString text;
    const QStringList lines {
        QStringLiteral("[%1] compiling src/copilot/module_%1.cpp with -O2 -Wall"),
        QStringLiteral("export API_TOKEN=ghp_abcdefghijklmnopqrstuvwxyz0123456789 # build %1"),
        QStringLiteral(
            "curl -H 'Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.sig%1abcdefghij'"),
        QStringLiteral("card on file 4111 1111 1111 1111, expiry 12/%1"),
        QStringLiteral("password = hunter%1secret and nothing else on this line"),
        QStringLiteral("step %1 of the pipeline finished without warnings"),
    };
    for (int i = 0; text.size() < 4000; ++i)
        text += QString(lines[i % lines.size()]).replace(QStringLiteral("%1"), QString::number(i + variant)) + u'\n';
    text += QStringLiteral("npm ERR! code ELIFECYCLE (run %1)\n").arg(variant);
    return text.right(4000);
}

void screenFigures()
{
    constexpr int kRounds = 400;
    QList<double> redaction;
    QList<double> tracking;
    ScreenContextTracker tracker;
    const QStringList denylist { QStringLiteral("1Password"), QStringLiteral("KeePassXC") };
    for (int i = 0; i < kRounds; ++i) {
        const auto text = reading(i);
        auto start = bench::nowNs();
        const auto redacted = redactSecrets(text);
        redaction.append(bench::msBetween(start, bench::nowNs()));
        start = bench::nowNs();
        tracker.observe({ QStringLiteral("Terminal"), QStringLiteral("build"), text }, denylist, true);
        tracking.append(bench::msBetween(start, bench::nowNs()));
        Q_UNUSED(redacted);
    }
    bench::printRow(QStringLiteral("redactSecrets, 4,000 characters (median / p99)"),
        { bench::formatMs(bench::median(redaction)), bench::formatMs(bench::percentile(redaction, 99)) });
    bench::printRow(QStringLiteral("tracker observe with redaction, 4,000 characters (median / p99)"),
        { bench::formatMs(bench::median(tracking)), bench::formatMs(bench::percentile(tracking, 99)) });
}

void audioFigures(int seconds)
{
    const auto figures = measureLatency(seconds);
    std::printf("audio: %d chunks in %.1f s (%.2f per second after the first), %lld bursts seen\n", figures.chunks,
        figures.seconds, figures.steadyChunksPerSecond, static_cast<long long>(figures.toSocketMs.size()));
    const auto row = [](const char *name, const QList<double> &samples) {
        if (samples.isEmpty()) {
            bench::printRow(QString::fromUtf8(name), { QStringLiteral("—"), QStringLiteral("—") });
            return;
        }
        bench::printRow(QString::fromUtf8(name),
            { bench::formatMs(bench::median(samples)), bench::formatMs(bench::percentile(samples, 90)) });
    };
    row("burst written -> in a capture chunk (median / p90)", figures.toChunkMs);
    row("burst written -> chunk received on the socket (median / p90)", figures.toSocketMs);
    row("chunk out of capture -> received on the socket (median / p90)", figures.chunkToSocketMs);
    const auto cpu = measureCpu(seconds, QCoreApplication::applicationFilePath());
    bench::printRow(
        QStringLiteral("CPU while streaming both sources, % of one core"), { QString::number(cpu, 'f', 2) });
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--sink")
        return runSink();
    const int seconds = argc > 1 ? std::max(3, QByteArray(argv[1]).toInt()) : 20;
    screenFigures();
    audioFigures(seconds);
    return 0;
}
