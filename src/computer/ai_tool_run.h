#pragma once

#include "computer/ai_tool_request.h"
#include "computer/claude_steps.h"
#include "config/result.h"

#include <QCoroTask>
#include <QObject>
#include <QProcessEnvironment>
#include <QSet>
#include <QStringDecoder>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QProcess;

// One prompt given to a command-line coding assistant in a person's working
// directory: started through the user's login shell, watched for at most the limit,
// and summed up in a report of the exit code, the answer and the files git sees
// changed. The tool runs in a process group of its own, so stopping it stops
// whatever it started too.
class AiToolRun final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AiToolRun)

public:
    static constexpr std::chrono::milliseconds kLimit = std::chrono::seconds(900);
    // How long a stopped tool may take to end before it is killed.
    static constexpr std::chrono::milliseconds kKillGrace = std::chrono::seconds(3);
    static constexpr qsizetype kMaxAnswer = 24000;
    static constexpr qsizetype kMaxCollected = 48000;
    static constexpr int kMaxListedFiles = 60;

    struct Options {
        std::chrono::milliseconds limit = kLimit;
        std::chrono::milliseconds killGrace = kKillGrace;
        // How this system updates Codex CLI, for the setup hint.
        QString codexUpdate;
    };

    AiToolRun(AiToolRequest request, QString executable, QString directory, Options options, QObject *parent = nullptr);
    ~AiToolRun() override;

    const AiToolRequest &request() const { return m_request; }

    // Runs the tool once; `onOutput` gets every non-empty piece of progress as it
    // arrives. An empty error means the tool could not be started.
    QCoro::Task<Result<QString>> run(std::function<void(const QString &)> onOutput);
    // Stops the tool (or keeps it from starting); the report says so.
    void cancel();

    // Advice for a tool that failed for a reason the user can fix.
    static std::optional<QString> setupHint(const QString &tool, const QString &output, const QString &codexUpdate);
    // The first existing of $SHELL, zsh, bash and sh.
    static std::optional<QString> loginShell(const QProcessEnvironment &environment);
    static QStringList loginFlags(const QString &shell);

private:
    bool startProcess(const QString &shell, const AiTool &tool);
    void readOutput();
    void readErrors();
    void flushLine();
    void add(const QString &piece);
    void signalGroup(int signal) const;
    bool groupAlive() const;
    QCoro::Task<> endGroup();
    QString answer() const;
    QString report(int exitCode, const AiTool &tool, const std::optional<QSet<QString>> &before,
        const std::optional<QSet<QString>> &after) const;

    AiToolRequest m_request;
    QString m_executable;
    QString m_directory;
    Options m_options;
    std::unique_ptr<QProcess> m_process;
    qint64 m_group = 0;
    QTimer m_limitTimer;
    QTimer m_killTimer;
    std::function<void(const QString &)> m_onOutput;
    ClaudeSteps m_steps;
    bool m_readsSteps = false;
    QStringDecoder m_outDecoder { QStringDecoder::Utf8 };
    QStringDecoder m_errDecoder { QStringDecoder::Utf8 };
    QString m_partialLine;
    QString m_collected;
    bool m_cancelled = false;
    bool m_timedOut = false;
};
