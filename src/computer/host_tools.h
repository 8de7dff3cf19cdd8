#pragma once

#include "computer/code_editor.h"
#include "config/result.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Where this operating system keeps the user's own tools (editors, coding assistants,
// the browser) and how it starts them. Every program is started with an argument
// list, never through a shell command line.
class HostTools {
public:
    virtual ~HostTools() = default;

    // The editors and assistants, in the order they are offered.
    virtual QList<ToolCandidate> toolCandidates() const = 0;
    // True when the tool is at `path`.
    virtual bool present(const QString &path) const = 0;
    // A desktop tool: on `folder` (and `target` when it differs) for folder tools,
    // alone for apps.
    virtual QCoro::Task<Result<Done>> openDesktopTool(CodeEditor tool, QString folder, QString target) = 0;
    // A command-line tool in a new terminal window, in `folder`. An empty error means
    // the tool could not be started.
    virtual QCoro::Task<Result<Done>> openInTerminal(CodeEditor tool, QString folder) = 0;
    // A terminal window whose shell starts in `folder`. An empty error means it could
    // not be started.
    virtual QCoro::Task<Result<Done>> openTerminalIn(QString folder) = 0;
    // `folder` in the file manager; an empty error means it could not be shown.
    virtual QCoro::Task<Result<Done>> openFileManager(QString folder) = 0;
    // The folder under which per-person browser data lives; nothing without a home.
    virtual std::optional<QString> browserDataRoot() const = 0;
    // Google Chrome first, then Chromium, in the places they install.
    virtual QStringList browserCandidates() const = 0;
    // Starts a program the client neither waits for nor watches.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
    // How the user updates Codex CLI here.
    virtual QString codexUpdate() const = 0;
};

// This system's tools, as the current environment describes them.
std::unique_ptr<HostTools> createHostTools();
