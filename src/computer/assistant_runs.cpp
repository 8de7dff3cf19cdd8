#include "computer/assistant_runs.h"

#include "computer/agent_terminals.h"

AssistantRuns::AssistantRuns(std::unique_ptr<HostTools> host, QObject *parent)
    : QObject(parent)
    , m_host(std::move(host))
    , m_editors(*m_host)
{
    m_options.codexUpdate = m_host->codexUpdate();
}

AssistantRuns::~AssistantRuns() = default;

void AssistantRuns::setRunOptions(std::chrono::milliseconds limit, std::chrono::milliseconds killGrace)
{
    m_options.limit = limit;
    m_options.killGrace = killGrace;
}

std::optional<QString> AssistantRuns::refusal(const QString &key, const QString &tool)
{
    const auto *known = findAiTool(tool);
    if (!known)
        return QStringLiteral("That tool cannot run a prompt from here.");
    if (!m_editors.commandLineTool(tool))
        return known->name + QStringLiteral(" is not installed on this computer.");
    if (m_running.value(runKey(key, tool)))
        return known->name
            + QStringLiteral(
                " is already working for this person. Wait for its result, or stop it in its terminal tab.");
    return std::nullopt;
}

Result<std::shared_ptr<AiToolRun>> AssistantRuns::prepare(
    const QString &key, const QString &directory, const AiToolRequest &request)
{
    if (const auto refused = refusal(key, request.tool))
        return Failure{*refused};
    const auto executable = m_editors.commandLineTool(request.tool);
    return std::make_shared<AiToolRun>(request, *executable, directory, m_options);
}

QCoro::Task<Result<QString>> AssistantRuns::run(QString key, std::shared_ptr<AiToolRun> run, AgentTerminals &terminals)
{
    QPointer self(this);
    QPointer<AgentTerminals> entries(&terminals);
    const auto tool = run->request().tool;
    const auto name = findAiTool(tool)->name;
    const auto registered = runKey(key, tool);
    // Checked again: another request may have started the tool since this one was read.
    if (m_running.value(registered))
        co_return Failure{*refusal(key, tool)};
    m_running.insert(registered, run.get());
    terminals.note(key, tool, name + QStringLiteral(": ") + run->request().prompt.section(u'\n', 0, 0), std::nullopt);
    terminals.working(key, tool, true);
    // A named function: GCC 12 destroys a lambda temporary inside co_await twice.
    const std::function<void(const QString &)> onOutput = [entries, key, tool](const QString &piece) {
        if (entries)
            entries->note(key, tool, std::nullopt, piece);
    };
    const auto report = co_await run->run(onOutput);
    if (self && m_running.value(registered) == run.get())
        m_running.remove(registered);
    if (entries)
        entries->working(key, tool, false);
    co_return report;
}

void AssistantRuns::cancel(const QString &runKey)
{
    if (const auto run = m_running.value(runKey))
        run->cancel();
}
