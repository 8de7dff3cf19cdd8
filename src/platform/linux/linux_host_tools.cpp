#include "platform/linux/linux_host_tools.h"

#include "computer/ai_tool_run.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
// After the tool ends the window keeps an interactive shell, as a terminal app does.
const QString kTerminalScript = QStringLiteral(R"(cd -- "$1" && "$2"; exec "$0" -i)");

struct Entry {
    const char *id;
    const char *name;
    ToolLaunch launch;
    QStringList commands;
    // Launchers outside the command places, relative to HOME when not absolute.
    QStringList extra;
};

const QList<Entry> &entries()
{
    const auto folder = ToolLaunch::folder;
    const QString toolbox = QStringLiteral(".local/share/JetBrains/Toolbox/scripts/");
    static const QList<Entry> table {
        { "vscode", "VS Code", folder, { QStringLiteral("code") },
            { QStringLiteral("/var/lib/flatpak/exports/bin/com.visualstudio.code"),
                QStringLiteral(".local/share/flatpak/exports/bin/com.visualstudio.code") } },
        { "cursor", "Cursor", folder, { QStringLiteral("cursor") }, {} },
        { "windsurf", "Windsurf", folder, { QStringLiteral("windsurf") }, {} },
        { "zed", "Zed", folder, { QStringLiteral("zed"), QStringLiteral("zeditor") },
            { QStringLiteral(".local/zed.app/bin/zed") } },
        { "vscodium", "VSCodium", folder, { QStringLiteral("codium") },
            { QStringLiteral("/var/lib/flatpak/exports/bin/com.vscodium.codium") } },
        { "sublime", "Sublime Text", folder, { QStringLiteral("subl") },
            { QStringLiteral("/opt/sublime_text/sublime_text") } },
        { "intellij", "IntelliJ IDEA", folder,
            { QStringLiteral("idea"), QStringLiteral("intellij-idea-ultimate"),
                QStringLiteral("intellij-idea-community") },
            { toolbox + QStringLiteral("idea"), toolbox + QStringLiteral("idea-community") } },
        { "webstorm", "WebStorm", folder, { QStringLiteral("webstorm") }, { toolbox + QStringLiteral("webstorm") } },
        { "pycharm", "PyCharm", folder,
            { QStringLiteral("pycharm"), QStringLiteral("pycharm-professional"), QStringLiteral("pycharm-community") },
            { toolbox + QStringLiteral("pycharm"), toolbox + QStringLiteral("pycharm-community") } },
        { "claude-code", "Claude Code", ToolLaunch::terminal, { QStringLiteral("claude") }, {} },
        { "codex", "Codex CLI", ToolLaunch::terminal, { QStringLiteral("codex") }, {} },
        { "gemini", "Gemini CLI", ToolLaunch::terminal, { QStringLiteral("gemini") }, {} },
    };
    return table;
}

// Only absolute PATH entries: a relative one would depend on where the client started.
QStringList absolutePath(const QString &value)
{
    QStringList folders;
    for (const auto &folder : value.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders.append(QDir::cleanPath(folder));
    }
    return folders;
}
} // namespace

const QStringList &LinuxHostTools::terminalEmulators()
{
    static const QStringList names { QStringLiteral("x-terminal-emulator"), QStringLiteral("gnome-terminal"),
        QStringLiteral("konsole"), QStringLiteral("xfce4-terminal"), QStringLiteral("xterm") };
    return names;
}

LinuxHostTools::LinuxHostTools(const QProcessEnvironment &environment)
    : m_home(environment.value(QStringLiteral("HOME")))
    , m_path(absolutePath(environment.value(QStringLiteral("PATH"))))
    , m_dataHome(environment.value(QStringLiteral("XDG_DATA_HOME")))
    , m_environment(environment)
{
}

QStringList LinuxHostTools::commandPlaces(const QString &name) const
{
    QStringList places;
    if (!m_home.isEmpty())
        places << m_home + QStringLiteral("/.local/bin/") + name << m_home + QStringLiteral("/.claude/local/") + name;
    for (const auto &folder : m_path)
        places << folder + u'/' + name;
    places << QStringLiteral("/usr/local/bin/") + name << QStringLiteral("/usr/bin/") + name
           << QStringLiteral("/snap/bin/") + name;
    if (!m_home.isEmpty())
        places << m_home + QStringLiteral("/.npm-global/bin/") + name << m_home + QStringLiteral("/.bun/bin/") + name;
    places.removeDuplicates();
    return places;
}

QList<ToolCandidate> LinuxHostTools::toolCandidates() const
{
    QList<ToolCandidate> candidates;
    for (const auto &entry : entries()) {
        ToolCandidate candidate { QString::fromLatin1(entry.id), QString::fromUtf8(entry.name), entry.launch, {} };
        for (const auto &command : entry.commands)
            candidate.paths << commandPlaces(command);
        for (const auto &place : entry.extra) {
            if (QDir::isAbsolutePath(place))
                candidate.paths << place;
            else if (!m_home.isEmpty())
                candidate.paths << m_home + u'/' + place;
        }
        candidate.paths.removeDuplicates();
        candidates.append(candidate);
    }
    return candidates;
}

bool LinuxHostTools::present(const QString &path) const
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QCoro::Task<Result<Done>> LinuxHostTools::openDesktopTool(CodeEditor tool, QString folder, QString target)
{
    QStringList arguments;
    if (tool.launch == ToolLaunch::folder) {
        arguments << folder;
        if (target != folder)
            arguments << target;
    }
    if (!startDetached(tool.path, arguments)) {
        if (tool.launch == ToolLaunch::folder)
            co_return Failure{tool.name + QStringLiteral(" could not open the folder.")};
        co_return Failure{QString()};
    }
    co_return Done {};
}

QCoro::Task<Result<Done>> LinuxHostTools::openInTerminal(CodeEditor tool, QString folder)
{
    const auto failed = QStringLiteral("Could not start ") + tool.name + QStringLiteral(" in Terminal.");
    const auto emulator = terminalEmulator();
    const auto shell = AiToolRun::loginShell(m_environment);
    if (!emulator || !shell)
        co_return Failure{failed};
    const auto arguments = terminalArguments(QFileInfo(*emulator).fileName(), *shell, folder, tool.path);
    if (!QProcess::startDetached(*emulator, arguments, folder))
        co_return Failure{failed};
    co_return Done {};
}

QCoro::Task<Result<Done>> LinuxHostTools::openTerminalIn(QString folder)
{
    const auto emulator = terminalEmulator();
    if (!emulator || !QProcess::startDetached(*emulator, terminalFolderArguments(QFileInfo(*emulator).fileName(), folder),
                                              folder))
        co_return Failure{QString()};
    co_return Done {};
}

QCoro::Task<Result<Done>> LinuxHostTools::openFileManager(QString folder)
{
    // The desktop's handler of the folder's file URL is the file manager.
    for (const auto &place : m_path + QStringList { QStringLiteral("/usr/bin") }) {
        const auto opener = place + QStringLiteral("/xdg-open");
        if (present(opener)) {
            if (!startDetached(opener, { QUrl::fromLocalFile(folder).toString() }))
                break;
            co_return Done {};
        }
    }
    co_return Failure{QString()};
}

QStringList LinuxHostTools::terminalFolderArguments(const QString &emulator, const QString &folder)
{
    if (emulator == u"gnome-terminal" || emulator == u"xfce4-terminal")
        return { QStringLiteral("--working-directory=") + folder };
    if (emulator == u"konsole")
        return { QStringLiteral("--workdir"), folder };
    return {};
}

std::optional<QString> LinuxHostTools::terminalEmulator() const
{
    for (const auto &name : terminalEmulators()) {
        for (const auto &folder : m_path + QStringList { QStringLiteral("/usr/bin") }) {
            const auto path = folder + u'/' + name;
            if (present(path))
                return path;
        }
    }
    return std::nullopt;
}

QStringList LinuxHostTools::terminalArguments(
    const QString &emulator, const QString &shell, const QString &folder, const QString &toolPath)
{
    QStringList arguments;
    if (emulator == u"gnome-terminal")
        arguments << QStringLiteral("--working-directory=") + folder << QStringLiteral("--");
    else if (emulator == u"konsole")
        arguments << QStringLiteral("--workdir") << folder << QStringLiteral("-e");
    else if (emulator == u"xfce4-terminal")
        arguments << QStringLiteral("--working-directory=") + folder << QStringLiteral("-x");
    else
        arguments << QStringLiteral("-e");
    return arguments << shell << AiToolRun::loginFlags(shell) << QStringLiteral("-c") << kTerminalScript << shell
                     << folder << toolPath;
}

std::optional<QString> LinuxHostTools::browserDataRoot() const
{
    if (QDir::isAbsolutePath(m_dataHome))
        return m_dataHome;
    if (m_home.isEmpty())
        return std::nullopt;
    return m_home + QStringLiteral("/.local/share");
}

QStringList LinuxHostTools::browserCandidates() const
{
    QStringList candidates;
    for (const auto &name : { QStringLiteral("google-chrome-stable"), QStringLiteral("google-chrome") }) {
        for (const auto &folder : m_path)
            candidates << folder + u'/' + name;
    }
    candidates << QStringLiteral("/opt/google/chrome/google-chrome") << QStringLiteral("/usr/bin/google-chrome-stable")
               << QStringLiteral("/usr/bin/google-chrome");
    for (const auto &name : { QStringLiteral("chromium"), QStringLiteral("chromium-browser") }) {
        for (const auto &folder : m_path)
            candidates << folder + u'/' + name;
    }
    candidates << QStringLiteral("/usr/bin/chromium") << QStringLiteral("/usr/bin/chromium-browser")
               << QStringLiteral("/snap/bin/chromium");
    candidates.removeDuplicates();
    return candidates;
}

bool LinuxHostTools::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

QString LinuxHostTools::codexUpdate() const
{
    return QStringLiteral("npm i -g @openai/codex");
}

std::unique_ptr<HostTools> createHostTools()
{
    return std::make_unique<LinuxHostTools>(QProcessEnvironment::systemEnvironment());
}
