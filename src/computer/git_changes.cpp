#include "computer/git_changes.h"

#include <QCoroProcess>
#include <QProcess>

#include <algorithm>
#include <memory>

QCoro::Task<std::optional<QSet<QString>>> gitChanges(QString directory, std::chrono::milliseconds limit)
{
    auto git = std::make_unique<QProcess>();
    auto environment = QProcessEnvironment::systemEnvironment();
    // Never wait for a password, and never take the index lock from the assistant.
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    environment.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    git->setProcessEnvironment(environment);
    git->setWorkingDirectory(directory);
    git->setStandardInputFile(QProcess::nullDevice());
    git->setProgram(QStringLiteral("git"));
    git->setArguments(
        { QStringLiteral("status"), QStringLiteral("--porcelain"), QStringLiteral("--untracked-files=all") });
    if (!co_await qCoro(*git).start(QIODevice::ReadOnly) || !co_await qCoro(*git).waitForFinished(limit)) {
        git->kill();
        co_return std::nullopt;
    }
    if (git->exitStatus() != QProcess::NormalExit || git->exitCode() != 0)
        co_return std::nullopt;
    QSet<QString> entries;
    for (const auto &line : QString::fromUtf8(git->readAllStandardOutput()).split(u'\n')) {
        if (!line.trimmed().isEmpty())
            entries.insert(line);
    }
    co_return entries;
}

QStringList changedEntries(const std::optional<QSet<QString>> &before, const QSet<QString> &after)
{
    QStringList changed;
    for (const auto &entry : after) {
        if (!before || !before->contains(entry))
            changed.append(entry);
    }
    std::sort(changed.begin(), changed.end());
    return changed;
}
