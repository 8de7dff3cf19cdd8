#include "computer/host_tools.h"
#include "platform/mac_tool_places.h"

#include <QCoroProcess>
#include <QProcess>

#include <chrono>
#include <memory>

namespace {
constexpr std::chrono::seconds kOpenWait { 30 };

// The exit code of a short helper program, or nothing when it did not run to its end.
QCoro::Task<std::optional<int>> exitCodeOf(QString program, QStringList arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    if (!co_await qCoro(*process).start(QIODevice::ReadOnly) || !co_await qCoro(*process).waitForFinished(kOpenWait))
        co_return std::nullopt;
    if (process->exitStatus() != QProcess::NormalExit)
        co_return std::nullopt;
    co_return process->exitCode();
}

// Applications in /Applications, started through "open" and Terminal.
class MacHostTools final : public HostTools {
public:
    explicit MacHostTools(QString home)
        : m_home(std::move(home))
    {
    }

    QList<ToolCandidate> toolCandidates() const override { return macToolCandidates(m_home); }
    bool present(const QString &path) const override { return macToolPresent(path); }

    QCoro::Task<Result<Done>> openDesktopTool(CodeEditor tool, QString folder, QString target) override
    {
        const auto arguments = macOpenArguments(tool, folder, target);
        const auto code = co_await exitCodeOf(QStringLiteral("/usr/bin/open"), arguments);
        if (!code)
            co_return Failure{QString()};
        if (*code != 0 && tool.launch == ToolLaunch::folder)
            co_return Failure{tool.name + QStringLiteral(" could not open the folder.")};
        co_return Done {};
    }

    QCoro::Task<Result<Done>> openInTerminal(CodeEditor tool, QString folder) override
    {
        const auto code
            = co_await exitCodeOf(QStringLiteral("/usr/bin/osascript"), macTerminalArguments(folder, tool.path));
        if (!code)
            co_return Failure{QString()};
        if (*code != 0)
            co_return Failure{QStringLiteral("Could not start ") + tool.name + QStringLiteral(" in Terminal.")};
        co_return Done {};
    }

    QCoro::Task<Result<Done>> openTerminalIn(QString folder) override
    {
        const QStringList arguments { QStringLiteral("-a"), QStringLiteral("Terminal"), folder };
        const auto code = co_await exitCodeOf(QStringLiteral("/usr/bin/open"), arguments);
        if (!code || *code != 0)
            co_return Failure{QString()};
        co_return Done {};
    }

    QCoro::Task<Result<Done>> openFileManager(QString folder) override
    {
        const QStringList arguments { folder };
        const auto code = co_await exitCodeOf(QStringLiteral("/usr/bin/open"), arguments);
        if (!code || *code != 0)
            co_return Failure{QString()};
        co_return Done {};
    }

    std::optional<QString> browserDataRoot() const override
    {
        const auto root = macBrowserDataRoot(m_home);
        return root.isEmpty() ? std::nullopt : std::optional(root);
    }
    QStringList browserCandidates() const override { return macBrowserCandidates(m_home); }
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
    QString codexUpdate() const override { return QStringLiteral("brew upgrade codex, or npm i -g @openai/codex"); }

private:
    QString m_home;
};
} // namespace

std::unique_ptr<HostTools> createHostTools()
{
    return std::make_unique<MacHostTools>(qEnvironmentVariable("HOME"));
}
