#include "computer/code_editors.h"
#include "platform/linux/linux_host_tools.h"
#include "platform/mac_tool_places.h"
#include "stand_in_tools.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const QString kOutside = "Use a path inside the selected folder.";
const QString kNotInFolder = "That file is not in the selected folder.";

// An empty home and a PATH of one folder of stand-ins, for tools found in fake trees.
class CodeEditorsTest : public ::testing::Test {
public:
    CodeEditorsTest()
    {
        m_environment.insert("HOME", m_home.path());
        m_environment.insert("PATH", m_tools.folder());
        m_environment.insert("SHELL", "/bin/sh");
    }

    void executable(const QString &relative) const
    {
        QDir().mkpath(QFileInfo(m_home.filePath(relative)).path());
        QFile file(m_home.filePath(relative));
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\n");
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir m_home;
    StandInTools m_tools;
    QProcessEnvironment m_environment;
};

QStringList ids(const QList<CodeEditor> &editors)
{
    QStringList out;
    for (const auto &editor : editors)
        out << editor.id + '=' + editor.path;
    return out;
}
} // namespace

TEST_F(CodeEditorsTest, FindsTheToolsInstalledUnderHomeAndOnPath)
{
    executable(".local/bin/code");
    executable(".local/share/JetBrains/Toolbox/scripts/pycharm-community");
    executable(".npm-global/bin/codex");
    executable(".local/bin/codex");
    QFile(m_home.filePath(".local/bin/codium")).open(QIODevice::WriteOnly); // not executable
    m_tools.add("claude", "");
    LinuxHostTools host(m_environment);
    CodeEditors editors(host);
    const auto home = m_home.path();
    EXPECT_EQ(ids(editors.installed()),
        (QStringList { "vscode=" + home + "/.local/bin/code",
            "pycharm=" + home + "/.local/share/JetBrains/Toolbox/scripts/pycharm-community",
            "claude-code=" + m_tools.path("claude"), "codex=" + home + "/.local/bin/codex" }));
    EXPECT_EQ(editors.commandLineTool("codex"), home + "/.local/bin/codex");
    EXPECT_EQ(editors.commandLineTool("vscode"), std::nullopt);
    EXPECT_EQ(editors.installed().first().toJson(),
        (QJsonObject { { "id", "vscode" }, { "name", "VS Code" }, { "kind", "editor" } }));
    EXPECT_EQ(editors.installed()[2].toJson()["kind"], "assistant");

    // Found once: a tool installed later shows after a restart.
    executable(".local/bin/subl");
    EXPECT_EQ(editors.installed().size(), 4);
    EXPECT_EQ(CodeEditors(host).installed().size(), 5);
}

TEST_F(CodeEditorsTest, MacTableTriesSystemApplicationsFirst)
{
    const auto candidates = macToolCandidates("/Users/ada");
    QStringList order;
    for (const auto &candidate : candidates)
        order << candidate.id;
    EXPECT_EQ(order,
        (QStringList { "vscode", "cursor", "windsurf", "zed", "vscodium", "sublime", "intellij", "webstorm", "pycharm",
            "xcode", "claude-code", "codex", "gemini", "claude", "chatgpt" }));
    EXPECT_EQ(candidates[1].paths, (QStringList { "/Applications/Cursor.app", "/Users/ada/Applications/Cursor.app" }));
    EXPECT_EQ(candidates[6].paths,
        (QStringList { "/Applications/IntelliJ IDEA.app", "/Users/ada/Applications/IntelliJ IDEA.app",
            "/Applications/IntelliJ IDEA CE.app", "/Users/ada/Applications/IntelliJ IDEA CE.app" }));
    EXPECT_EQ(candidates[10].paths,
        (QStringList { "/Users/ada/.local/bin/claude", "/Users/ada/.claude/local/claude", "/opt/homebrew/bin/claude",
            "/usr/local/bin/claude", "/usr/bin/claude", "/Users/ada/.npm-global/bin/claude",
            "/Users/ada/.bun/bin/claude" }));
    EXPECT_EQ(candidates[13].launch, ToolLaunch::app);

    // A bundle counts only as a folder, any other path as an existing file.
    QDir(m_home.path()).mkpath("Zed.app");
    executable("bin/zed");
    EXPECT_TRUE(macToolPresent(m_home.filePath("Zed.app")));
    EXPECT_FALSE(macToolPresent(m_home.filePath("Cursor.app")));
    EXPECT_TRUE(macToolPresent(m_home.filePath("bin/zed")));
}

TEST_F(CodeEditorsTest, MacCommandsAreArgumentLists)
{
    const CodeEditor cursor { "cursor", "Cursor", "/Applications/Cursor.app", ToolLaunch::folder };
    const CodeEditor claude { "claude", "Claude", "/Applications/Claude.app", ToolLaunch::app };
    EXPECT_EQ(macOpenArguments(cursor, "/w", "/w"), (QStringList { "-a", "/Applications/Cursor.app", "/w" }));
    EXPECT_EQ(macOpenArguments(cursor, "/w", "/w/a.txt"),
        (QStringList { "-a", "/Applications/Cursor.app", "/w", "/w/a.txt" }));
    EXPECT_EQ(macOpenArguments(claude, "/w", "/w/a.txt"), (QStringList { "-a", "/Applications/Claude.app" }));
    EXPECT_EQ(macTerminalArguments("/w/it's here", "/usr/local/bin/codex"),
        (QStringList { "-e", "on run argv", "-e", "tell application \"Terminal\"", "-e", "activate", "-e",
            "do script \"cd \" & quoted form of (item 1 of argv) & \" && \" & quoted form of (item 2 of argv)", "-e",
            "end tell", "-e", "end run", "/w/it's here", "/usr/local/bin/codex" }));
    EXPECT_EQ(macBrowserCandidates("/Users/ada"),
        (QStringList { "/Applications/Google Chrome.app/Contents/MacOS/Google Chrome",
            "/Users/ada/Applications/Google Chrome.app/Contents/MacOS/Google Chrome",
            "/Applications/Chromium.app/Contents/MacOS/Chromium" }));
    EXPECT_EQ(macBrowserCandidates("").size(), 2);
    EXPECT_EQ(macBrowserDataRoot("/Users/ada"), "/Users/ada/Library/Application Support");
}

TEST_F(CodeEditorsTest, EditorTargetsStayInsideTheFolderWithoutFollowingLinks)
{
    QTemporaryDir outside;
    QFile(outside.filePath("secret")).open(QIODevice::WriteOnly);
    const auto folder = QFileInfo(m_home.path()).canonicalFilePath();
    QDir(folder).mkpath("src/deep");
    QFile(folder + "/src/a.txt").open(QIODevice::WriteOnly);
    QFile::link(outside.path(), folder + "/out");
    QFile::link(outside.filePath("secret"), folder + "/src/secret-link");
    QFile::link(folder + "/missing", folder + "/dangling");
    QFile::link(folder + "/src", folder + "/src-link");
    const struct {
        const char *what;
        std::optional<QString> path;
        QString result;
    } cases[] = {
        { "no path", std::nullopt, folder },
        { "empty", "", folder },
        { "dot", ".", folder },
        { "file", "src/a.txt", folder + "/src/a.txt" },
        { "folder", "src/deep", folder + "/src/deep" },
        { "dot dot", "src/../src/a.txt", kOutside },
        { "leading dot dot", "../x", kOutside },
        { "two slashes", "src//a.txt", kOutside },
        { "absolute", "/etc/passwd", kOutside },
        { "dot segment", "src/./a.txt", kOutside },
        { "backslash", "src\\a.txt", kOutside },
        { "trailing slash", "src/", kOutside },
        { "too long", QString(513, u'a'), kOutside },
        { "missing", "src/b.txt", kNotInFolder },
        { "link as ancestor", "out/secret", kNotInFolder },
        { "link inside as ancestor", "src-link/a.txt", kNotInFolder },
        { "link as last", "src/secret-link", kNotInFolder },
        { "dangling link", "dangling", kNotInFolder },
        { "file as ancestor", "src/a.txt/x", kNotInFolder },
    };
    for (const auto &c : cases) {
        const auto target = editorTarget(folder, c.path);
        EXPECT_EQ(target.ok() ? *target : target.error(), c.result) << c.what;
    }
    EXPECT_EQ(editorTarget(folder + "/src-link", std::nullopt).error(), "The folder moved. Select it again.");
    EXPECT_EQ(editorTarget(folder + "/gone", std::nullopt).error(), "The folder moved. Select it again.");
}

TEST_F(CodeEditorsTest, DesktopEditorsGetTheFolderAndTarget)
{
    m_tools.recorder("code");
    m_tools.recorder("x-terminal-emulator");
    LinuxHostTools host(m_environment);
    CodeEditors editors(host);
    const auto folder = QFileInfo(m_home.path()).canonicalFilePath();
    QFile(folder + "/a.txt").open(QIODevice::WriteOnly);

    EXPECT_TRUE(finish(editors.open("vscode", folder, QString("a.txt"))).ok());
    ASSERT_TRUE(waitUntil([&] { return !m_tools.recorded("code").isEmpty(); }));
    EXPECT_EQ(m_tools.recorded("code"), (QStringList { folder, folder + "/a.txt" }));

    EXPECT_EQ(
        finish(editors.open("cursor", folder, std::nullopt)).error(), "That editor is not installed on this computer.");
    EXPECT_EQ(finish(editors.open("vscode", folder, QString("../x"))).error(), kOutside);
}

TEST_F(CodeEditorsTest, CommandLineAssistantsStartInATerminalWithSeparateArguments)
{
    // Quotes and a semicolon in the folder stay one argument, never shell text.
    const auto folder = QFileInfo(m_home.path()).canonicalFilePath() + "/it's; rm -rf x";
    QDir().mkpath(folder);
    const auto tool = m_tools.add("claude", "");
    const QStringList command { "/bin/sh", "-l", "-c", R"(cd -- "$1" && "$2"; exec "$0" -i)", "/bin/sh", folder, tool };
    const struct {
        QString emulator;
        QStringList front;
    } cases[] = {
        { "x-terminal-emulator", { "-e" } },
        { "gnome-terminal", { "--working-directory=" + folder, "--" } },
        { "konsole", { "--workdir", folder, "-e" } },
        { "xfce4-terminal", { "--working-directory=" + folder, "-x" } },
        { "xterm", { "-e" } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinuxHostTools::terminalArguments(c.emulator, "/bin/sh", folder, tool), c.front + command)
            << c.emulator.toStdString();

    LinuxHostTools bare(m_environment);
    if (!bare.terminalEmulator()) {
        EXPECT_EQ(finish(CodeEditors(bare).open("claude-code", folder, std::nullopt)).error(),
            "Could not start Claude Code in Terminal.");
    }

    // The first emulator in order is used; a path must still lie in the folder.
    m_tools.recorder("xterm");
    m_tools.recorder("konsole");
    LinuxHostTools host(m_environment);
    CodeEditors editors(host);
    EXPECT_EQ(finish(editors.open("claude-code", folder, QString("missing.txt"))).error(), kNotInFolder);
    EXPECT_TRUE(finish(editors.open("claude-code", folder, std::nullopt)).ok());
    ASSERT_TRUE(waitUntil([&] { return !m_tools.recorded("konsole").isEmpty(); }));
    EXPECT_EQ(m_tools.recorded("konsole"), LinuxHostTools::terminalArguments("konsole", "/bin/sh", folder, tool));
    EXPECT_TRUE(m_tools.recorded("xterm").isEmpty());
}
