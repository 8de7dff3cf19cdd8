#include "startup/startup_sample.h"

#include "startup/client_process.h"
#include "startup/map_watcher.h"
#include "startup/process_tree.h"
#include "support/bench_clock.h"
#include "support/devplatform_server.h"
#include "support/wait_for.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {
const QString kHomeRequest = QStringLiteral("GET /home");
// Sent by the page's load event.
const QString kLoadBeacon = QStringLiteral("POST /home/loaded");

// Lines "olva-startup-trace <steady clock ns> <ms since main> <milestone>"; the clock is
// the one this benchmark stamps with.
QList<std::pair<QString, double>> traceOf(const QString &logPath, qint64 startedNs)
{
    QList<std::pair<QString, double>> trace;
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return trace;
    while (!log.atEnd()) {
        const auto line = QString::fromUtf8(log.readLine()).trimmed();
        const auto parts = line.split(u' ');
        if (parts.size() < 4 || parts[0] != u"olva-startup-trace")
            continue;
        bool ok = false;
        const auto atNs = parts[1].toLongLong(&ok);
        if (ok)
            trace.append({ parts.mid(3).join(u' '), bench::msBetween(startedNs, atNs) });
    }
    return trace;
}

void reportFailure(const Client &client, const QString &logPath)
{
    QFile log(logPath);
    const auto text = log.open(QIODevice::ReadOnly) ? log.readAll().right(3000) : QByteArray();
    std::fprintf(stderr, "%s did not finish loading \"/home\"; its last output:\n%s\n", qPrintable(client.name),
        text.constData());
}
} // namespace

QCoro::Task<StartupSample> measureStartup(
    const Client &client, DevplatformServer &server, MapWatcher &watcher, int settleMs, int timeoutMs)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/olva-bench-startup-XXXXXX"));
    makeClientHome(home.path());
    const auto launch = client.launch(home.path(), server.origin());
    QProcess process;
    prepareClient(process, launch, home.filePath(QStringLiteral("client.log")));

    StartupSample sample;
    qint64 started = 0;
    QObject scope;
    const auto stamp = [&](std::optional<double> &figure, qint64 at) {
        if (!figure)
            figure = bench::msBetween(started, at);
    };
    QObject::connect(
        &watcher, &MapWatcher::windowMapped, &scope, [&](quint32, qint64 at) { stamp(sample.firstFrameMs, at); });
    QObject::connect(&server, &DevplatformServer::requestSeen, &scope, [&](const QString &line, qint64 at) {
        if (line == kHomeRequest)
            stamp(sample.homeRequestMs, at);
        else if (line == kLoadBeacon)
            stamp(sample.loadMs, at);
    });

    started = bench::nowNs();
    process.start();
    co_await bench::waitFor(
        [&] { return (sample.loadMs && sample.firstFrameMs) || process.state() == QProcess::NotRunning; }, timeoutMs);
    if (sample.loadMs) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(settleMs));
        const auto tree = clientProcesses(process, home.path());
        sample.pssKib = pssKib(tree);
        sample.processes = int(tree.size());
        sample.trace = traceOf(home.filePath(QStringLiteral("client.log")), started);
    } else {
        reportFailure(client, home.filePath(QStringLiteral("client.log")));
    }
    co_await stopClient(process, home.path());
    co_return sample;
}
