#pragma once

#include "computer/ai_tool_request.h"
#include "computer/folder_operation.h"
#include "computer/terminal_step.h"
#include "config/result.h"

#include <QString>
#include <QUrl>

// The kinds of command a digital person sends in one desktop request.
enum class DesktopCommandKind { terminalStep, assistantRun, browserOpening, folderOperation, connectionProbe,
                                shellCommand };

// One desktop request's command, read. Terminal steps and shell commands carry the
// step to run, folder operations the operation; a connection probe carries the text
// it echoes back; an assistant run its request; a browser opening its website.
struct DesktopCommand final {
    DesktopCommandKind kind = DesktopCommandKind::shellCommand;
    TerminalStep step;
    FolderOperation folder;
    QString echo;
    AiToolRequest assistant;
    QUrl website;
};

// The kind, told by the command's prefix.
DesktopCommandKind desktopCommandKind(const QString &text);
// "echo OLVA_CONNECTION_" followed by 32 lower-case hexadecimal digits, nothing else.
bool isConnectionProbe(const QString &text);
// Reads a terminal step, a folder operation, a shell command, a probe, an assistant
// run or a browser opening.
Result<DesktopCommand> parseDesktopCommand(const QString &text);
