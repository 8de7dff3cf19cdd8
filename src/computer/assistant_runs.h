#pragma once

#include "computer/ai_tool_run.h"
#include "computer/code_editors.h"
#include "computer/host_tools.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

class AgentTerminals;

// The assistants digital persons brief, one run per person and tool at a time, and
// the user's tools behind them. A run is registered under person key + "/" + tool id
// for its whole life, so that the person's terminal tab can stop it.
class AssistantRuns final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AssistantRuns)

public:
    explicit AssistantRuns(std::unique_ptr<HostTools> host, QObject *parent = nullptr);
    ~AssistantRuns() override;

    HostTools &host() { return *m_host; }
    CodeEditors &editors() { return m_editors; }
    // Shorter limits, for tests.
    void setRunOptions(std::chrono::milliseconds limit, std::chrono::milliseconds killGrace);

    static QString runKey(const QString &key, const QString &tool) { return key + u'/' + tool; }
    // Why this person cannot brief the tool now, if anything stops it.
    std::optional<QString> refusal(const QString &key, const QString &tool);
    // A run ready to start in the person's directory.
    Result<std::shared_ptr<AiToolRun>> prepare(
        const QString &key, const QString &directory, const AiToolRequest &request);
    // Runs it under its key, showing its progress in the person's tool entry; the value
    // is the run's report.
    QCoro::Task<Result<QString>> run(QString key, std::shared_ptr<AiToolRun> run, AgentTerminals &terminals);
    // Stops the run registered under `runKey`, if any.
    void cancel(const QString &runKey);

private:
    std::unique_ptr<HostTools> m_host;
    CodeEditors m_editors;
    AiToolRun::Options m_options;
    QHash<QString, QPointer<AiToolRun>> m_running;
};
