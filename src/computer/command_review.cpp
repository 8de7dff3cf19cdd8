#include "computer/command_review.h"

#include <utility>

CommandReview::CommandReview(QString worker, QString text, QString reason, QString directory)
    : m_worker(std::move(worker))
    , m_text(std::move(text))
    , m_reason(std::move(reason))
    , m_directory(std::move(directory))
{
}

void CommandReview::decide(bool allow)
{
    if (m_decision)
        return;
    m_decision = allow;
    m_decided->complete();
}

void CommandReview::stop()
{
    if (const auto stop = std::exchange(m_stop, nullptr))
        stop();
}

QCoro::Task<bool> CommandReview::approved(std::shared_ptr<CommandReview> review, std::chrono::milliseconds limit)
{
    co_await OneShot::wait(review->m_decided, limit);
    // An expired review stays declined even if an answer comes later.
    review->decide(false);
    co_return review->m_decision.value_or(false);
}

QString reviewText(const DesktopCommand &command, const QString &text)
{
    switch (command.kind) {
    case DesktopCommandKind::terminalStep:
        if (command.step.op == TerminalOp::run)
            return QStringLiteral("Terminal \"%1\"\n").arg(command.step.name) + command.step.command;
        return text;
    case DesktopCommandKind::shellCommand:
        return QStringLiteral("Terminal \"main\"\n") + command.step.command;
    case DesktopCommandKind::assistantRun:
        if (const auto *tool = findAiTool(command.assistant.tool))
            return assistantReviewText(tool->name, command.assistant.prompt);
        return text;
    default:
        return text;
    }
}

QString assistantReviewText(const QString &toolName, const QString &prompt)
{
    return toolName
        + QStringLiteral(" will start in this folder with full access: it can edit files and run any command on "
                         "this computer as you, without asking again during the run.\n\nPrompt:\n")
        + prompt;
}

bool reviewNeeded(const DesktopCommand &command, WorkerMode mode)
{
    if (mode == WorkerMode::edits || mode == WorkerMode::plan)
        return false;
    switch (command.kind) {
    case DesktopCommandKind::connectionProbe:
        return false;
    case DesktopCommandKind::terminalStep:
        return command.step.op == TerminalOp::run;
    case DesktopCommandKind::folderOperation:
        return command.folder.needsReview(mode);
    default:
        return true;
    }
}
