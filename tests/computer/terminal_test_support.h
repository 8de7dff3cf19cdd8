#pragma once

#include "computer/plain_terminal_text.h"
#include "support/finish_task.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

// Sets an environment variable for the life of the object.
class ScopedEnv final {
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_saved(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_saved;
};

// Descriptors this process holds now.
inline qsizetype openDescriptorCount()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
}

// The descriptor numbers another process holds, sorted.
inline QList<int> descriptorsOf(qint64 pid)
{
    QList<int> numbers;
    const auto entries = QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::Files | QDir::System);
    for (const auto &entry : entries)
        numbers.append(entry.toInt());
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Each descriptor of a process and what it points to, one a line, for failure messages.
inline std::string describeDescriptors(qint64 pid)
{
    std::string text;
    for (const int number : descriptorsOf(pid)) {
        const auto link = QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(number).toLocal8Bit();
        char target[4096] = {};
        const auto length = ::readlink(link.constData(), target, sizeof target - 1);
        text += std::to_string(number) + " -> " + (length > 0 ? std::string(target, size_t(length)) : "?") + '\n';
    }
    return text;
}

// The process exists and has not ended (an ended child nobody reaped is a zombie).
inline bool processAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const auto text = stat.readAll();
    const auto close = text.lastIndexOf(')');
    return close >= 0 && text.size() > close + 2 && text[close + 2] != 'Z';
}

// The program a process runs now, by its short name.
inline QString processName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
}

// True once the process waits in a sleep call. A `sleep` holds its own libraries and
// locale files open for a moment after its exec; once asleep it holds only what it was given.
inline bool waitsInSleepCall(qint64 pid)
{
    QFile call(QStringLiteral("/proc/%1/syscall").arg(pid));
    if (!call.open(QIODevice::ReadOnly))
        return false;
    bool number = false;
    const auto called = call.readAll().split(' ').value(0).toLong(&number);
#if defined(SYS_nanosleep)
    if (number && called == SYS_nanosleep)
        return true;
#endif
    return number && called == SYS_clock_nanosleep;
}

// A background job that ignores hang-ups, as a command line that prints its process
// id as "[pid N]" (not "$!]": zsh would take "!]" for a history reference).
inline const QString kStubbornJob = QStringLiteral("(trap '' HUP; exec sleep 300) & p=$!; echo \"[pid $p]\"");

// The number a command printed as "[pid N]", or -1.
inline qint64 printedPid(const QString &output)
{
    static const QRegularExpression pid(QStringLiteral("\\[pid ([0-9]+)\\]"));
    const auto match = pid.match(output);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// True when the text ends in a shell prompt, drawn once the shell reads its input.
inline bool promptDrawn(const QString &output)
{
    const auto plain = plainTerminalText(output);
    return plain.endsWith(QStringLiteral("# ")) || plain.endsWith(QStringLiteral("$ "));
}

// Readable QString values in test failures.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
