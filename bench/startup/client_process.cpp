#include "startup/client_process.h"

#include "startup/client_launch.h"
#include "startup/process_tree.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <csignal>

namespace {
QByteArray commandLineOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct RunningProcess {
    qint64 pid;
    QByteArray commandLine; // empty once it is gone (a zombie has none either)
};

// Compared by command line, so a reused process id is never killed.
bool stillRunning(const RunningProcess &process)
{
    return !process.commandLine.isEmpty() && commandLineOf(process.pid) == process.commandLine;
}
} // namespace

void makeClientHome(const QString &home)
{
    for (const auto *folder : { "config", "data", "cache", "runtime", "work" })
        QDir(home).mkpath(QString::fromLatin1(folder));
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void prepareClient(QProcess &process, const ClientLaunch &launch, const QString &logPath)
{
    process.setProgram(launch.program);
    process.setArguments(launch.arguments);
    process.setProcessEnvironment(launch.environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(logPath);
}

QList<qint64> clientProcesses(const QProcess &process, const QString &home)
{
    auto processes = processTree(process.processId());
    for (const auto pid : processesMentioning(home.toLocal8Bit())) {
        if (!processes.contains(pid))
            processes.append(pid);
    }
    return processes;
}

QCoro::Task<> stopClient(QProcess &process, const QString &home)
{
    QList<RunningProcess> tree;
    for (const auto pid : clientProcesses(process, home))
        tree.append({ pid, commandLineOf(pid) });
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
