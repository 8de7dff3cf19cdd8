#pragma once

#include "computer/host_tools.h"

#include <QProcessEnvironment>

// The user's tools as they install on Linux: executables on PATH and in the usual
// places (/usr/bin, /snap/bin, ~/.local/bin, JetBrains Toolbox launchers), a terminal
// emulator for command-line assistants, and Google Chrome or Chromium.
class LinuxHostTools final : public HostTools {
public:
    // Emulators tried for command-line tools, in order.
    static const QStringList &terminalEmulators();

    explicit LinuxHostTools(const QProcessEnvironment &environment);

    QList<ToolCandidate> toolCandidates() const override;
    bool present(const QString &path) const override;
    QCoro::Task<Result<Done>> openDesktopTool(CodeEditor tool, QString folder, QString target) override;
    QCoro::Task<Result<Done>> openInTerminal(CodeEditor tool, QString folder) override;
    QCoro::Task<Result<Done>> openTerminalIn(QString folder) override;
    QCoro::Task<Result<Done>> openFileManager(QString folder) override;
    std::optional<QString> browserDataRoot() const override;
    QStringList browserCandidates() const override;
    bool startDetached(const QString &program, const QStringList &arguments) override;
    QString codexUpdate() const override;

    // The places an executable named `name` installs, in the order they are tried.
    QStringList commandPlaces(const QString &name) const;
    // The first terminal emulator found.
    std::optional<QString> terminalEmulator() const;
    // The emulator's arguments that start it in `folder` (also its working directory).
    static QStringList terminalFolderArguments(const QString &emulator, const QString &folder);
    // The emulator's arguments that run `toolPath` in `folder` through the user's
    // login shell `shell`; folder and tool stay separate arguments.
    static QStringList terminalArguments(
        const QString &emulator, const QString &shell, const QString &folder, const QString &toolPath);

private:
    QString m_home;
    QStringList m_path;
    QString m_dataHome;
    QProcessEnvironment m_environment;
};
