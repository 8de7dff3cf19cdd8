#include "platform/mac_tool_places.h"

#include <QFileInfo>

namespace {
QStringList applicationPlaces(const QString &home, const QStringList &bundles)
{
    QStringList places;
    for (const auto &bundle : bundles)
        places << QStringLiteral("/Applications/") + bundle << home + QStringLiteral("/Applications/") + bundle;
    return places;
}
} // namespace

QList<ToolCandidate> macToolCandidates(const QString &home)
{
    const auto app = [&](const char *id, const char *name, ToolLaunch launch, const QStringList &bundles) {
        return ToolCandidate { QString::fromLatin1(id), QString::fromUtf8(name), launch,
            applicationPlaces(home, bundles) };
    };
    const auto cli = [&](const char *id, const char *name, const char *command) {
        return ToolCandidate { QString::fromLatin1(id), QString::fromUtf8(name), ToolLaunch::terminal,
            macCommandPlaces(home, QString::fromLatin1(command)) };
    };
    const auto folder = ToolLaunch::folder;
    return {
        app("vscode", "VS Code", folder, { QStringLiteral("Visual Studio Code.app") }),
        app("cursor", "Cursor", folder, { QStringLiteral("Cursor.app") }),
        app("windsurf", "Windsurf", folder, { QStringLiteral("Windsurf.app") }),
        app("zed", "Zed", folder, { QStringLiteral("Zed.app") }),
        app("vscodium", "VSCodium", folder, { QStringLiteral("VSCodium.app") }),
        app("sublime", "Sublime Text", folder, { QStringLiteral("Sublime Text.app") }),
        app("intellij", "IntelliJ IDEA", folder,
            { QStringLiteral("IntelliJ IDEA.app"), QStringLiteral("IntelliJ IDEA CE.app") }),
        app("webstorm", "WebStorm", folder, { QStringLiteral("WebStorm.app") }),
        app("pycharm", "PyCharm", folder, { QStringLiteral("PyCharm.app"), QStringLiteral("PyCharm CE.app") }),
        app("xcode", "Xcode", folder, { QStringLiteral("Xcode.app") }),
        cli("claude-code", "Claude Code", "claude"),
        cli("codex", "Codex CLI", "codex"),
        cli("gemini", "Gemini CLI", "gemini"),
        app("claude", "Claude", ToolLaunch::app, { QStringLiteral("Claude.app") }),
        app("chatgpt", "ChatGPT", ToolLaunch::app, { QStringLiteral("ChatGPT.app") }),
    };
}

QStringList macCommandPlaces(const QString &home, const QString &name)
{
    return { home + QStringLiteral("/.local/bin/") + name, home + QStringLiteral("/.claude/local/") + name,
        QStringLiteral("/opt/homebrew/bin/") + name, QStringLiteral("/usr/local/bin/") + name,
        QStringLiteral("/usr/bin/") + name, home + QStringLiteral("/.npm-global/bin/") + name,
        home + QStringLiteral("/.bun/bin/") + name };
}

bool macToolPresent(const QString &path)
{
    const QFileInfo info(path);
    return path.endsWith(QLatin1String(".app")) ? info.isDir() : info.exists();
}

QStringList macOpenArguments(const CodeEditor &tool, const QString &folder, const QString &target)
{
    QStringList arguments { QStringLiteral("-a"), tool.path };
    if (tool.launch != ToolLaunch::folder)
        return arguments;
    arguments << folder;
    if (target != folder)
        arguments << target;
    return arguments;
}

QStringList macTerminalArguments(const QString &folder, const QString &toolPath)
{
    static const QStringList script {
        QStringLiteral("on run argv"),
        QStringLiteral(R"(tell application "Terminal")"),
        QStringLiteral("activate"),
        QStringLiteral(
            R"(do script "cd " & quoted form of (item 1 of argv) & " && " & quoted form of (item 2 of argv))"),
        QStringLiteral("end tell"),
        QStringLiteral("end run"),
    };
    QStringList arguments;
    for (const auto &line : script)
        arguments << QStringLiteral("-e") << line;
    return arguments << folder << toolPath;
}

QStringList macBrowserCandidates(const QString &home)
{
    QStringList candidates { QStringLiteral("/Applications/Google Chrome.app/Contents/MacOS/Google Chrome") };
    if (!home.isEmpty())
        candidates << home + QStringLiteral("/Applications/Google Chrome.app/Contents/MacOS/Google Chrome");
    candidates << QStringLiteral("/Applications/Chromium.app/Contents/MacOS/Chromium");
    return candidates;
}

QString macBrowserDataRoot(const QString &home)
{
    return home.isEmpty() ? QString() : home + QStringLiteral("/Library/Application Support");
}
