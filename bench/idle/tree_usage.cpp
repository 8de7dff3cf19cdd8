#include "idle/tree_usage.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <unistd.h>

namespace {
QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString roleOf(qint64 pid, bool root)
{
    if (root)
        return QStringLiteral("browser");
    // Chromium rewrites its helpers' command lines into one text with blanks.
    auto commandLine = readProcFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
    const auto arguments = commandLine.replace('\0', ' ').split(' ');
    for (const auto &argument : arguments) {
        if (argument.startsWith("--type="))
            return QString::fromLatin1(argument.mid(7));
    }
    return QString::fromLatin1(readProcFile(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed());
}

// Fields 14 and 15 of /proc/<pid>/stat: user and system time of all its threads,
// those that ended included. The command name may hold spaces or brackets.
double cpuTicksOf(qint64 pid)
{
    const auto stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const auto fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toDouble() + fields[12].toDouble() : 0;
}

QList<ThreadUsage> threadsOf(qint64 pid)
{
    QList<ThreadUsage> threads;
    const auto tasks = QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const auto &task : tasks) {
        const auto folder = QStringLiteral("/proc/%1/task/%2/").arg(pid).arg(task);
        ThreadUsage thread;
        thread.tid = task.toLongLong();
        thread.name = QString::fromUtf8(readProcFile(folder + QStringLiteral("comm")).trimmed());
        for (const auto &line : readProcFile(folder + QStringLiteral("status")).split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                thread.switches += line.mid(line.indexOf(':') + 1).trimmed().toDouble();
        }
        thread.runNs = readProcFile(folder + QStringLiteral("schedstat")).split(' ').value(0).toDouble();
        threads.append(thread);
    }
    return threads;
}

void readMemory(ProcessUsage &usage)
{
    const auto rollup = readProcFile(QStringLiteral("/proc/%1/smaps_rollup").arg(usage.pid));
    for (const auto &line : rollup.split('\n')) {
        const auto value = [&line] { return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble(); };
        if (line.startsWith("Pss:"))
            usage.pssKib = value();
        else if (line.startsWith("Pss_Anon:"))
            usage.anonKib = value();
        else if (line.startsWith("Pss_File:"))
            usage.fileKib = value();
        else if (line.startsWith("Pss_Shmem:"))
            usage.shmemKib = value();
    }
}

QString mib(double kib)
{
    return QString::number(kib / 1024, 'f', 1);
}
} // namespace

double TreeUsage::cpuSeconds() const
{
    double ticks = 0;
    for (const auto &process : processes)
        ticks += process.cpuTicks;
    return ticks / double(sysconf(_SC_CLK_TCK));
}

double TreeUsage::pssKib() const
{
    double total = 0;
    for (const auto &process : processes)
        total += process.pssKib;
    return total;
}

double TreeUsage::anonKib() const
{
    double total = 0;
    for (const auto &process : processes)
        total += process.anonKib;
    return total;
}

TreeUsage readTreeUsage(const QList<qint64> &processes)
{
    TreeUsage usage;
    for (const auto pid : processes) {
        ProcessUsage process;
        process.pid = pid;
        process.role = roleOf(pid, usage.processes.isEmpty());
        process.cpuTicks = cpuTicksOf(pid);
        process.threads = threadsOf(pid);
        readMemory(process);
        usage.processes.append(process);
    }
    return usage;
}

UsageDelta usageBetween(const TreeUsage &before, const TreeUsage &after)
{
    QHash<qint64, const ProcessUsage *> earlier;
    for (const auto &process : before.processes)
        earlier.insert(process.pid, &process);
    const double tick = double(sysconf(_SC_CLK_TCK));
    UsageDelta delta;
    for (const auto &process : after.processes) {
        const auto *then = earlier.value(process.pid);
        delta.cpuSeconds += (process.cpuTicks - (then ? then->cpuTicks : 0)) / tick;
        QHash<qint64, const ThreadUsage *> threadsThen;
        for (const auto &thread : then ? then->threads : QList<ThreadUsage>())
            threadsThen.insert(thread.tid, &thread);
        for (const auto &thread : process.threads) {
            const auto *old = threadsThen.value(thread.tid);
            const double switches = thread.switches - (old ? old->switches : 0);
            const double seconds = (thread.runNs - (old ? old->runNs : 0)) / 1e9;
            delta.switches += switches;
            delta.runSeconds += seconds;
            auto &sum = delta.byThread[process.role + u'/' + thread.name];
            sum.first += switches;
            sum.second += seconds;
        }
    }
    return delta;
}

QString describeWakeups(const UsageDelta &delta, int lines)
{
    QList<std::pair<std::pair<double, double>, QString>> rows;
    for (auto it = delta.byThread.cbegin(); it != delta.byThread.cend(); ++it)
        rows.append({ it.value(), it.key() });
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList text;
    for (const auto &[usage, name] : rows.mid(0, lines)) {
        if (usage.first > 0)
            text.append(QStringLiteral("    %1 switches, %2 ms: %3")
                            .arg(usage.first)
                            .arg(usage.second * 1000, 0, 'f', 1)
                            .arg(name));
    }
    return text.join(u'\n');
}

QString describeMemory(const TreeUsage &usage)
{
    QStringList lines;
    for (const auto &process : usage.processes) {
        lines.append(QStringLiteral("    %1 %2: PSS %3 MiB (anon %4, file %5, shmem %6)")
                         .arg(process.pid)
                         .arg(process.role, -12)
                         .arg(mib(process.pssKib), mib(process.anonKib), mib(process.fileKib), mib(process.shmemKib)));
    }
    return lines.join(u'\n');
}
