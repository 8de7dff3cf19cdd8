#pragma once

#include "computer/plain_terminal_text.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDir>

#include <optional>
#include <ostream>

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

// True when the text ends in a shell prompt, drawn once the shell reads its input.
inline bool promptDrawn(const QString &output)
{
    const auto plain = plainTerminalText(output);
    return plain.endsWith(QStringLiteral("# ")) || plain.endsWith(QStringLiteral("$ "));
}

// Runs a task to its end on the event loop; for results that have no default value.
template<typename T>
T finish(QCoro::Task<T> task)
{
    std::optional<T> out;
    const auto wrapper = [&]() -> QCoro::Task<> { out.emplace(co_await std::move(task)); };
    QCoro::waitFor(wrapper());
    return std::move(*out);
}

// Readable QString values in test failures.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
