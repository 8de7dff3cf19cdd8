#include "computer/ai_tool_run.h"

#include "computer/git_changes.h"

#include <QCoroProcess>
#include <QCoroTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>

#include <signal.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
const QString kCannotRun = QStringLiteral("That tool cannot run a prompt from here.");
// The login shell reads the user's profile, then becomes the tool.
const QString kExecScript = QStringLiteral(R"(exec "$0" "$@")");
constexpr auto kStartWait = 30s;
constexpr auto kPollStep = 50ms;

// An interactive bash without a terminal says so before it becomes the tool; that is
// not the tool's output.
QString withoutJobControlNotice(QString text)
{
    static const QRegularExpression notice(
        QStringLiteral(R"(^[\w./-]+: (cannot set terminal process group \(-?\d+\): Inappropriate ioctl for device|)"
                       R"(no job control in this shell)\n)"),
        QRegularExpression::MultilineOption);
    return text.remove(notice);
}

int exitCodeOf(const QProcess &process)
{
    // A tool ended by a signal reports the signal as a negative code.
    return process.exitStatus() == QProcess::CrashExit ? -process.exitCode() : process.exitCode();
}
} // namespace

AiToolRun::AiToolRun(AiToolRequest request, QString executable, QString directory, Options options, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_executable(std::move(executable))
    , m_directory(std::move(directory))
    , m_options(std::move(options))
{
    m_limitTimer.setSingleShot(true);
    m_killTimer.setSingleShot(true);
    connect(&m_limitTimer, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        cancel();
    });
    connect(&m_killTimer, &QTimer::timeout, this, [this] { signalGroup(SIGKILL); });
}

AiToolRun::~AiToolRun()
{
    // Whatever still runs of the tool goes with the run.
    if (m_process && m_process->state() != QProcess::NotRunning)
        signalGroup(SIGKILL);
}

std::optional<QString> AiToolRun::loginShell(const QProcessEnvironment &environment)
{
    QStringList candidates { QStringLiteral("/bin/zsh"), QStringLiteral("/bin/bash"), QStringLiteral("/bin/sh") };
    if (environment.contains(QStringLiteral("SHELL")))
        candidates.prepend(environment.value(QStringLiteral("SHELL")));
    for (const auto &candidate : candidates) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isFile())
            return candidate;
    }
    return std::nullopt;
}

QStringList AiToolRun::loginFlags(const QString &shell)
{
    if (shell.endsWith(QLatin1String("/sh")))
        return { QStringLiteral("-l") };
    return { QStringLiteral("-l"), QStringLiteral("-i") };
}

std::optional<QString> AiToolRun::setupHint(const QString &tool, const QString &output, const QString &codexUpdate)
{
    if (tool != u"codex")
        return std::nullopt;
    if (!output.contains(QLatin1String("model_not_found"))
        && !output.contains(QLatin1String("not supported when using Codex with a ChatGPT account")))
        return std::nullopt;
    return QStringLiteral("Codex CLI does not support the model set in ~/.codex/config.toml. Update it (") + codexUpdate
        + QStringLiteral(") or set a supported model there, then try again.");
}

QCoro::Task<Result<QString>> AiToolRun::run(std::function<void(const QString &)> onOutput)
{
    QPointer self(this);
    if (m_cancelled)
        co_return QStringLiteral("Cancelled before starting.");
    const auto before = co_await gitChanges(m_directory);
    if (!self)
        co_return Failure{QString()};
    const auto *tool = findAiTool(m_request.tool);
    if (!tool)
        co_return Failure{kCannotRun};
    const auto shell = loginShell(QProcessEnvironment::systemEnvironment());
    if (m_cancelled)
        co_return QStringLiteral("Cancelled before starting.");
    m_onOutput = std::move(onOutput);
    m_readsSteps = tool->id == u"claude-code";
    if (!shell || !startProcess(*shell, *tool) || !co_await qCoro(*m_process).waitForStarted(kStartWait)) {
        if (self)
            m_process.reset();
        co_return Failure{QString()};
    }
    if (!self)
        co_return Failure{QString()};
    m_group = m_process->processId();
    if (m_cancelled)
        cancel();
    m_process->write(m_request.prompt.toUtf8());
    m_process->closeWriteChannel();
    m_limitTimer.start(m_options.limit);
    if (m_process->state() != QProcess::NotRunning)
        co_await qCoro(*m_process).waitForFinished(m_options.limit + m_options.killGrace + kStartWait);
    if (!self)
        co_return Failure{QString()};
    m_limitTimer.stop();
    if (m_process->state() != QProcess::NotRunning) {
        signalGroup(SIGKILL);
        co_await qCoro(*m_process).waitForFinished(kStartWait);
        if (!self)
            co_return Failure{QString()};
    }
    readOutput();
    readErrors();
    flushLine();
    m_process->disconnect(this);
    const auto exitCode = exitCodeOf(*m_process);
    co_await endGroup();
    if (!self)
        co_return Failure{QString()};
    m_process.reset();
    const auto after = co_await gitChanges(m_directory);
    if (!self)
        co_return Failure{QString()};
    co_return report(exitCode, *tool, before, after);
}

bool AiToolRun::startProcess(const QString &shell, const AiTool &tool)
{
    m_process = std::make_unique<QProcess>();
    m_process->setWorkingDirectory(m_directory);
    m_process->setProgram(shell);
    m_process->setArguments(
        loginFlags(shell) + QStringList { QStringLiteral("-c"), kExecScript, m_executable } + tool.arguments);
    // A session of its own: the tool leads a process group (so one signal reaches all
    // it started) and has no terminal to take over.
    m_process->setChildProcessModifier([] { ::setsid(); });
    connect(m_process.get(), &QProcess::readyReadStandardOutput, this, &AiToolRun::readOutput);
    connect(m_process.get(), &QProcess::readyReadStandardError, this, &AiToolRun::readErrors);
    m_process->start();
    return true;
}

void AiToolRun::cancel()
{
    m_cancelled = true;
    if (!m_process || m_process->state() != QProcess::Running || m_group <= 0)
        return;
    signalGroup(SIGTERM);
    if (!m_killTimer.isActive())
        m_killTimer.start(m_options.killGrace);
}

void AiToolRun::signalGroup(int signal) const
{
    if (m_group > 0)
        ::kill(-static_cast<pid_t>(m_group), signal);
}

bool AiToolRun::groupAlive() const
{
    return m_group > 0 && ::kill(-static_cast<pid_t>(m_group), 0) == 0;
}

QCoro::Task<> AiToolRun::endGroup()
{
    // The tool is gone; what it started may still be ending after SIGTERM.
    QPointer self(this);
    while (m_killTimer.isActive() && groupAlive()) {
        co_await QCoro::sleepFor(kPollStep);
        if (!self)
            co_return;
    }
    if (m_cancelled)
        signalGroup(SIGKILL);
    m_killTimer.stop();
}

void AiToolRun::readOutput()
{
    if (!m_process)
        return;
    const QString text = m_outDecoder.decode(m_process->readAllStandardOutput());
    if (!m_readsSteps) {
        add(text);
        return;
    }
    m_partialLine += text;
    qsizetype end;
    while ((end = m_partialLine.indexOf(u'\n')) >= 0) {
        const auto line = m_partialLine.left(end);
        m_partialLine.remove(0, end + 1);
        add(m_steps.read(line));
    }
}

void AiToolRun::flushLine()
{
    if (m_partialLine.isEmpty())
        return;
    add(m_steps.read(std::exchange(m_partialLine, QString())));
}

void AiToolRun::readErrors()
{
    if (m_process)
        add(withoutJobControlNotice(m_errDecoder.decode(m_process->readAllStandardError())));
}

void AiToolRun::add(const QString &piece)
{
    if (piece.isEmpty())
        return;
    if (m_onOutput)
        m_onOutput(piece);
    m_collected += piece;
    if (m_collected.size() > kMaxCollected)
        m_collected = m_collected.right(kMaxAnswer);
}

QString AiToolRun::answer() const
{
    const auto answer = m_steps.answer().value_or(m_collected).trimmed();
    if (answer.size() <= kMaxAnswer)
        return answer;
    return QStringLiteral("[earlier output dropped]\n") + answer.right(kMaxAnswer);
}

QString AiToolRun::report(int exitCode, const AiTool &tool, const std::optional<QSet<QString>> &before,
    const std::optional<QSet<QString>> &after) const
{
    QStringList lines { QStringLiteral("Exit code: ") + QString::number(exitCode) };
    if (const auto hint = setupHint(tool.id, m_collected, m_options.codexUpdate))
        lines.append(*hint);
    if (m_timedOut)
        lines.append(QStringLiteral("Stopped after 15 minutes."));
    else if (m_cancelled)
        lines.append(QStringLiteral("Cancelled."));
    lines.append(tool.name + QStringLiteral(" answered:"));
    const auto text = answer();
    lines.append(text.isEmpty() ? QStringLiteral("(nothing printed)") : text);
    if (after) {
        const auto changed = changedEntries(before, *after);
        if (changed.isEmpty())
            lines.append(QStringLiteral("Files changed: none."));
        else
            lines.append(QStringLiteral("Files changed (git status):\n") + changed.mid(0, kMaxListedFiles).join(u'\n'));
    }
    return lines.join(u'\n');
}
