#include "computer/person_worktree.h"

#include <QCoroProcess>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <memory>

namespace {
const QString kExcludeLine = QStringLiteral(".olva/");

struct GitOutput {
    int exitCode = -1;
    QString output;
    QString errors;
    bool succeeded() const { return exitCode == 0; }
};

// git in `directory`, never asking for anything; nothing when it could not start,
// crashed or took longer than `limit`.
QCoro::Task<std::optional<GitOutput>> runGit(QString directory, QStringList arguments, std::chrono::milliseconds limit)
{
    auto git = std::make_unique<QProcess>();
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    git->setProcessEnvironment(environment);
    git->setWorkingDirectory(directory);
    git->setStandardInputFile(QProcess::nullDevice());
    git->setProgram(QStringLiteral("git"));
    git->setArguments(arguments);
    if (!co_await qCoro(*git).start(QIODevice::ReadOnly) || !co_await qCoro(*git).waitForFinished(limit)) {
        git->kill();
        co_return std::nullopt;
    }
    if (git->exitStatus() != QProcess::NormalExit)
        co_return std::nullopt;
    co_return GitOutput { git->exitCode(), QString::fromUtf8(git->readAllStandardOutput()),
        QString::fromUtf8(git->readAllStandardError()) };
}

QString resolved(const QString &path)
{
    const auto canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

bool within(const QString &root, const QString &path)
{
    return path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/');
}

// Keeps git status of the user's checkout clean of the persons' worktrees.
QCoro::Task<> excludeWorktrees(QString root, std::chrono::milliseconds limit)
{
    const QStringList commonDir { QStringLiteral("rev-parse"), QStringLiteral("--git-common-dir") };
    const auto common = co_await runGit(root, commonDir, limit);
    if (!common || !common->succeeded())
        co_return;
    const auto gitDir = QDir::cleanPath(QDir(root).filePath(common->output.trimmed()));
    const auto path = QDir(gitDir).filePath(QStringLiteral("info/exclude"));
    QStringList lines;
    if (QFile file(path); file.open(QIODevice::ReadOnly)) {
        lines = QString::fromUtf8(file.readAll()).split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    for (const auto &line : lines) {
        if (line.trimmed() == kExcludeLine)
            co_return;
    }
    QDir().mkpath(QFileInfo(path).path());
    lines.append(kExcludeLine);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write((lines.join(u'\n') + u'\n').toUtf8());
        file.commit();
    }
}

QString lastLine(const QString &text)
{
    const auto lines = text.trimmed().split(u'\n');
    return lines.last().trimmed();
}

QCoro::Task<Result<Done>> addWorktree(QString root, QString branch, QString worktree, std::chrono::milliseconds limit)
{
    co_await excludeWorktrees(root, limit);
    const QStringList verify { QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
        QStringLiteral("refs/heads/") + branch };
    const auto existing = co_await runGit(root, verify, limit);
    if (!existing)
        co_return Failure { QString() };
    QStringList add { QStringLiteral("worktree"), QStringLiteral("add") };
    if (existing->succeeded())
        add << worktree << branch;
    else
        add << QStringLiteral("-b") << branch << worktree;
    const auto added = co_await runGit(root, add, limit);
    if (!added)
        co_return Failure { QString() };
    if (!added->succeeded()) {
        const auto errors = added->errors.trimmed();
        co_return Failure { QStringLiteral("Git could not create the worktree")
            + (errors.isEmpty() ? QString() : QStringLiteral(": ") + lastLine(errors)) };
    }
    co_return Done {};
}
} // namespace

QString PersonWorktree::branchFor(const QString &slug)
{
    return QStringLiteral("olva/") + slug;
}

QString PersonWorktree::slug(const QString &name, const QString &id)
{
    static const QRegularExpression runs(QStringLiteral("[^a-z0-9]+"));
    static const QRegularExpression edges(QStringLiteral("^-+|-+$"));
    static const QRegularExpression notAlphanumeric(QStringLiteral("[^A-Za-z0-9]"));
    const auto namePart = name.toLower().replace(runs, QStringLiteral("-")).remove(edges).left(24);
    auto idPart = QString(id).remove(notAlphanumeric).toLower();
    if (idPart.size() > 6)
        idPart = idPart.right(6);
    QStringList parts;
    for (const auto &part : { namePart, idPart }) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(u'-');
}

QCoro::Task<std::optional<QString>> PersonWorktree::repository(QString folder, std::chrono::milliseconds limit)
{
    const QStringList topLevel { QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel") };
    const auto top = co_await runGit(folder, topLevel, limit);
    if (!top || !top->succeeded() || top->output.trimmed().isEmpty())
        co_return std::nullopt;
    const auto root = resolved(top->output.trimmed());
    if (!within(root, resolved(folder)))
        co_return std::nullopt;
    co_return root;
}

QCoro::Task<Result<PersonWorktree>> PersonWorktree::create(
    QString folder, QString slug, std::chrono::milliseconds limit)
{
    // An empty slug would make the shared worktrees folder itself the person's checkout.
    if (slug.isEmpty())
        co_return Failure { QStringLiteral("This person's name and id have no letters or digits to name a worktree "
                                           "after. Rename the person first.") };
    const auto root = co_await repository(folder, limit);
    if (!root)
        co_return Failure { QStringLiteral("This folder is not in a git repository.") };
    const auto branch = branchFor(slug);
    const auto worktree = QDir(*root).filePath(QStringLiteral(".olva/worktrees/") + slug);
    if (!QFileInfo::exists(worktree)) {
        const auto added = co_await addWorktree(*root, branch, worktree, limit);
        if (!added)
            co_return Failure { added.error() };
    }
    const auto inside = QDir::cleanPath(QDir(worktree).filePath(QDir(*root).relativeFilePath(resolved(folder))));
    if (!QFileInfo(inside).isDir())
        co_return Failure { QStringLiteral("The chosen folder has no committed files yet, so a worktree would be "
                                           "empty. Commit it first.") };
    co_return PersonWorktree { branch, resolved(inside) };
}
