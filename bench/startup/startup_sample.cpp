#include "startup/startup_sample.h"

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

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace {
const QString kHomeRequest = QStringLiteral("GET /home");
// Sent by the page's load event.
const QString kLoadBeacon = QStringLiteral("POST /home/loaded");

void makeHome(const QString &home)
{
    for (const auto *folder : {"config", "data", "cache", "runtime"})
        QDir(home).mkpath(QString::fromLatin1(folder));
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray commandLineOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The client's process tree and the helpers it started that left the tree.
QList<qint64> clientProcesses(const QProcess &process, const QString &home)
{
    auto processes = processTree(process.processId());
    for (const auto pid : processesMentioning(home.toLocal8Bit())) {
        if (!processes.contains(pid))
            processes.append(pid);
    }
    return processes;
}

struct RunningProcess {
    qint64 pid;
    QByteArray commandLine; // empty once it is gone (a zombie has none either)
};

bool stillRunning(const RunningProcess &process)
{
    return !process.commandLine.isEmpty() && commandLineOf(process.pid) == process.commandLine;
}

// SIGTERM to the client, then SIGKILL to whatever is left of the tree it had; waits
// until all of it is gone so that the next start runs alone.
QCoro::Task<> stopClient(QProcess &process, const QString &home)
{
    QList<RunningProcess> tree;
    for (const auto pid : clientProcesses(process, home))
        tree.append({pid, commandLineOf(pid)});
    process.terminate();
    if (!co_await bench::waitFor([&] { return process.state() == QProcess::NotRunning; }, 5000))
        process.kill();
    co_await bench::waitFor([&] { return process.state() == QProcess::NotRunning; }, 3000);
    for (const auto &left : tree) {
        if (stillRunning(left))
            ::kill(pid_t(left.pid), SIGKILL);
    }
    co_await bench::waitFor([&] { return std::none_of(tree.cbegin(), tree.cend(), stillRunning); }, 5000);
}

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

QCoro::Task<StartupSample> measureStartup(const Client &client, DevplatformServer &server, MapWatcher &watcher,
                                          int settleMs, int timeoutMs)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/olva-bench-startup-XXXXXX"));
    makeHome(home.path());
    const auto launch = client.launch(home.path(), server.origin());
    QProcess process;
    process.setProgram(launch.program);
    process.setArguments(launch.arguments);
    process.setProcessEnvironment(launch.environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(home.filePath(QStringLiteral("client.log")));

    StartupSample sample;
    qint64 started = 0;
    QObject scope;
    const auto stamp = [&](std::optional<double> &figure, qint64 at) {
        if (!figure)
            figure = bench::msBetween(started, at);
    };
    QObject::connect(&watcher, &MapWatcher::windowMapped, &scope,
                     [&](quint32, qint64 at) { stamp(sample.firstFrameMs, at); });
    QObject::connect(&server, &DevplatformServer::requestSeen, &scope, [&](const QString &line, qint64 at) {
        if (line == kHomeRequest)
            stamp(sample.homeRequestMs, at);
        else if (line == kLoadBeacon)
            stamp(sample.loadMs, at);
    });

    started = bench::nowNs();
    process.start();
    co_await bench::waitFor([&] {
        return (sample.loadMs && sample.firstFrameMs) || process.state() == QProcess::NotRunning;
    }, timeoutMs);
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
