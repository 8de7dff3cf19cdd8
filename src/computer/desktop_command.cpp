#include "computer/desktop_command.h"

#include "policy/navigation_policy.h"

#include <QRegularExpression>

namespace {
const QString kTermPrefix = QStringLiteral("olva-term ");
const QString kShellPrefix = QStringLiteral("olva-shell ");
const QString kFilePrefix = QStringLiteral("olva-file ");
const QString kAiPrefix = QStringLiteral("olva-ai ");
const QString kBrowserPrefix = QStringLiteral("olva-browser ");
const QString kBadWebsite = QStringLiteral("Enter an HTTP or HTTPS website address without credentials.");
const QString kBadShellCommand = QStringLiteral("Command is empty or too long.");
// "echo " is left off what a probe sends back.
constexpr qsizetype kEchoLength = 5;

Result<DesktopCommand> shellCommand(const QString &text)
{
    const auto command = text.startsWith(kShellPrefix) ? text.mid(kShellPrefix.size()) : text;
    if (command.trimmed().isEmpty() || command.size() > TerminalStep::kMaxCommand || command.contains(QChar(0)))
        return Failure{kBadShellCommand};
    if (!isTypableCommand(command))
        return Failure{kUntypableCommand};
    DesktopCommand parsed;
    parsed.step.command = command;
    return parsed;
}
} // namespace

DesktopCommandKind desktopCommandKind(const QString &text)
{
    if (text.startsWith(kTermPrefix))
        return DesktopCommandKind::terminalStep;
    if (text.startsWith(kAiPrefix))
        return DesktopCommandKind::assistantRun;
    if (text.startsWith(kBrowserPrefix))
        return DesktopCommandKind::browserOpening;
    if (text.startsWith(kFilePrefix))
        return DesktopCommandKind::folderOperation;
    if (isConnectionProbe(text))
        return DesktopCommandKind::connectionProbe;
    return DesktopCommandKind::shellCommand;
}

bool isConnectionProbe(const QString &text)
{
    static const QRegularExpression probe(
        QRegularExpression::anchoredPattern(QStringLiteral("echo OLVA_CONNECTION_[a-f0-9]{32}")));
    return probe.match(text).hasMatch();
}

Result<DesktopCommand> parseDesktopCommand(const QString &text)
{
    DesktopCommand parsed;
    parsed.kind = desktopCommandKind(text);
    switch (parsed.kind) {
    case DesktopCommandKind::terminalStep: {
        auto step = TerminalStep::parse(text.mid(kTermPrefix.size()));
        if (!step)
            return Failure{step.error()};
        parsed.step = std::move(step).value();
        return parsed;
    }
    case DesktopCommandKind::folderOperation: {
        auto operation = FolderOperation::parse(text.mid(kFilePrefix.size()));
        if (!operation)
            return Failure{operation.error()};
        parsed.folder = std::move(operation).value();
        return parsed;
    }
    case DesktopCommandKind::connectionProbe:
        parsed.echo = text.mid(kEchoLength);
        return parsed;
    case DesktopCommandKind::assistantRun: {
        auto request = AiToolRequest::parse(text.mid(kAiPrefix.size()));
        if (!request)
            return Failure{request.error()};
        parsed.assistant = std::move(request).value();
        return parsed;
    }
    case DesktopCommandKind::browserOpening: {
        const auto website = NavigationPolicy::browserWebsite(text.mid(kBrowserPrefix.size()));
        if (!website)
            return Failure{kBadWebsite};
        parsed.website = *website;
        return parsed;
    }
    case DesktopCommandKind::shellCommand:
        return shellCommand(text);
    default:
        return parsed;
    }
}
