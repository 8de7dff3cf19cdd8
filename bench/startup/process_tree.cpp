#include "startup/process_tree.h"

#include <QDir>
#include <QFile>
#include <QMultiHash>

namespace {
QByteArray readProcFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent's id from /proc/<pid>/stat; the command name may hold spaces or brackets.
std::optional<qint64> parentOf(qint64 pid)
{
    const auto stat = readProcFile(pid, "stat");
    const auto fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    bool ok = false;
    const auto parent = fields.size() > 1 ? fields[1].toLongLong(&ok) : 0;
    return ok ? std::optional(parent) : std::nullopt;
}

QList<qint64> allProcesses()
{
    QList<qint64> processes;
    const auto entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const auto &entry : entries) {
        bool numeric = false;
        const auto pid = entry.toLongLong(&numeric);
        if (numeric)
            processes.append(pid);
    }
    return processes;
}

QMultiHash<qint64, qint64> childrenByParent()
{
    QMultiHash<qint64, qint64> children;
    for (const auto pid : allProcesses()) {
        if (const auto parent = parentOf(pid))
            children.insert(*parent, pid);
    }
    return children;
}
} // namespace

QList<qint64> processTree(qint64 root)
{
    if (root <= 1)
        return {}; // a process that is gone (0) must never stand for the whole system
    const auto children = childrenByParent();
    QList<qint64> tree{root};
    for (qsizetype next = 0; next < tree.size(); ++next)
        tree += children.values(tree[next]);
    return tree;
}

QList<qint64> processesMentioning(const QByteArray &text)
{
    QList<qint64> found;
    for (const auto pid : allProcesses()) {
        if (readProcFile(pid, "cmdline").contains(text))
            found.append(pid);
    }
    return found;
}

std::optional<double> pssKib(const QList<qint64> &processes)
{
    std::optional<double> total;
    for (const auto pid : processes) {
        const auto rollup = readProcFile(pid, "smaps_rollup");
        for (const auto &line : rollup.split('\n')) {
            if (!line.startsWith("Pss:"))
                continue;
            total = total.value_or(0) + line.mid(4).trimmed().split(' ').value(0).toDouble();
            break;
        }
    }
    return total;
}
