#include "computer/process_session.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <unistd.h>

namespace {
constexpr int kSessionField = 3; // counted from the state, the first field after the name
constexpr int kStartTimeField = 19;

// The fields of /proc/PID/stat after the process name, which may itself hold blanks and parentheses.
QList<QByteArray> statFields(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto text = file.readAll();
    const auto nameEnd = text.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    return text.mid(nameEnd + 2).split(' ');
}

qint64 field(const QList<QByteArray> &fields, int index)
{
    bool ok = false;
    const auto value = index < fields.size() ? fields[index].toLongLong(&ok) : -1;
    return ok ? value : -1;
}
} // namespace

namespace ProcessSession {

qint64 startTime(qint64 pid)
{
    return field(statFields(pid), kStartTimeField);
}

QList<qint64> members(qint64 leader, qint64 leaderStart)
{
    if (leader <= 0)
        return {};
    const auto leaderNow = startTime(leader);
    if (leaderNow >= 0 && leaderNow != leaderStart)
        return {};
    QList<qint64> found;
    const auto own = qint64(::getpid());
    const auto entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const auto &entry : entries) {
        bool numeric = false;
        const auto pid = entry.toLongLong(&numeric);
        if (!numeric || pid == own)
            continue;
        const auto fields = statFields(pid);
        // An ended process nobody reaped yet holds nothing any more.
        if (field(fields, kSessionField) == leader && fields.value(0) != "Z")
            found.append(pid);
    }
    return found;
}

bool signalAll(qint64 leader, qint64 leaderStart, int signal)
{
    const auto found = members(leader, leaderStart);
    for (const auto pid : found)
        ::kill(pid_t(pid), signal);
    return !found.isEmpty();
}

} // namespace ProcessSession
