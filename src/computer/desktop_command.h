#pragma once

#include "computer/folder_operation.h"
#include "computer/terminal_step.h"
#include "config/result.h"

#include <QString>

// The kinds of command a digital person sends in one desktop request.
enum class DesktopCommandKind { terminalStep, assistantRun, browserOpening, folderOperation, connectionProbe,
                                shellCommand };

// One desktop request's command, read. Terminal steps and shell commands carry the
// step to run, folder operations the operation; a connection probe carries the text
// it echoes back.
struct DesktopCommand final {
    DesktopCommandKind kind = DesktopCommandKind::shellCommand;
    TerminalStep step;
    FolderOperation folder;
    QString echo;
};

// The kind, told by the command's prefix.
DesktopCommandKind desktopCommandKind(const QString &text);
// "echo OLVA_CONNECTION_" followed by 32 lower-case hexadecimal digits, nothing else.
bool isConnectionProbe(const QString &text);
// Reads a terminal step, a folder operation, a shell command or a probe; other kinds
// are returned with their kind only.
Result<DesktopCommand> parseDesktopCommand(const QString &text);
