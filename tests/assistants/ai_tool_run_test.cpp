#include "computer/ai_tool_run.h"
#include "stand_in_tools.h"
#include "support/test_env.h"
#include "support/wait.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Claude Code's stream for one small job: it reads a file and answers.
const QByteArray kClaudeScript = R"(cat > "$0.prompt"
printf '%s\n' "$@" > "$0.args"
echo '{"type":"system","subtype":"init","cwd":"/w","tools":["Read","Edit"]}'
echo '{"type":"assistant","message":{"content":[{"type":"text","text":"Reading the notes."}]}}'
echo '{"type":"assistant","message":{"content":[{"type":"tool_use","name":"Read","input":{"file_path":"notes.txt"}}]}}'
echo 'warning: plain text on stderr' >&2
printf '%s' '{"type":"result","result":"The notes say hello.","is_error":false}'
)";

class AiToolRunTest : public ::testing::Test {
public:
    AiToolRunTest()
    {
        QProcess::execute("git", { "-C", m_work.path(), "init", "-q" });
        write("notes.txt", "hello\n");
        QProcess::execute("git", { "-C", m_work.path(), "add", "notes.txt" });
        QProcess::execute(
            "git", { "-C", m_work.path(), "-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qm", "notes" });
    }

    void write(const QString &name, const QByteArray &text) const
    {
        QFile file(m_work.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
    }

    std::unique_ptr<AiToolRun> makeRun(
        const QString &tool, const QString &prompt = "fix it", std::chrono::milliseconds limit = AiToolRun::kLimit)
    {
        AiToolRun::Options options { limit, 300ms, "npm i -g @openai/codex" };
        const auto executable = m_tools.path(tool == u"codex" ? "codex" : "claude");
        return std::make_unique<AiToolRun>(AiToolRequest { tool, prompt }, executable, m_work.path(), options);
    }

    QString runToEnd(AiToolRun &run)
    {
        const auto result = finish(run.run([this](const QString &piece) { m_pieces.append(piece); }));
        return result.ok() ? *result : "failed: " + result.error();
    }

    TempHome m_home;
    ScopedEnv m_shell { "SHELL", "/bin/sh" };
    StandInTools m_tools;
    QTemporaryDir m_work;
    QStringList m_pieces;
};
} // namespace

TEST_F(AiToolRunTest, ClaudeStepsShowWhileItWorksAndOnlyTheAnswerIsReported)
{
    m_tools.add("claude", kClaudeScript);
    auto run = makeRun("claude-code", "Summarise notes.txt\nthen stop");
    EXPECT_EQ(runToEnd(*run), "Exit code: 0\nClaude Code answered:\nThe notes say hello.\nFiles changed: none.");
    // "system" lines add nothing; a read shows as its file.
    EXPECT_EQ(m_pieces.join(QString()).remove("warning: plain text on stderr\n"),
        "Reading the notes.\n→ Read notes.txt\nDone.\n");
    EXPECT_TRUE(m_pieces.contains("warning: plain text on stderr\n"));
    QFile prompt(m_tools.path("claude") + ".prompt");
    ASSERT_TRUE(prompt.open(QIODevice::ReadOnly));
    EXPECT_EQ(prompt.readAll(), "Summarise notes.txt\nthen stop");
    QFile arguments(m_tools.path("claude") + ".args");
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        arguments.readAll(), "-p\n--permission-mode\nbypassPermissions\n--output-format\nstream-json\n--verbose\n");
}

TEST_F(AiToolRunTest, CodexOutputIsTheAnswerAndChangedFilesAreListed)
{
    m_tools.add("codex",
        "printf '%s\\n' \"$@\" > \"$0.args\"\n"
        "echo changed > notes.txt; echo new > added.txt\n"
        "echo 'Edited two files.'\n");
    auto run = makeRun("codex");
    EXPECT_EQ(runToEnd(*run),
        "Exit code: 0\nCodex CLI answered:\nEdited two files.\nFiles changed (git status):\n M notes.txt\n?? "
        "added.txt");
    QFile arguments(m_tools.path("codex") + ".args");
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(arguments.readAll(), "exec\n--sandbox\ndanger-full-access\n--skip-git-repo-check\n-\n");
}

TEST_F(AiToolRunTest, ReportsEdgeCases)
{
    QString seventy;
    for (int i = 0; i < 70; ++i)
        seventy += QStringLiteral("echo x > f%1.txt\n").arg(i, 2, 10, QChar(u'0'));
    QString sixty;
    for (int i = 0; i < 60; ++i)
        sixty += QStringLiteral("\n?? f%1.txt").arg(i, 2, 10, QChar(u'0'));
    const struct {
        const char *what;
        QString tool;
        QByteArray script;
        QString report;
    } cases[] = {
        { "nothing printed", "codex", "exit 0\n",
            "Exit code: 0\nCodex CLI answered:\n(nothing printed)\nFiles changed: none." },
        { "exit code", "codex", "echo no >&2; exit 3\n",
            "Exit code: 3\nCodex CLI answered:\nno\nFiles changed: none." },
        { "model_not_found", "codex", "echo 'error: model_not_found: gpt-9' >&2; exit 1\n",
            "Exit code: 1\nCodex CLI does not support the model set in ~/.codex/config.toml. Update it (npm i -g "
            "@openai/codex) or set a supported model there, then try again.\nCodex CLI answered:\nerror: "
            "model_not_found: gpt-9\nFiles changed: none." },
        { "no hint for claude", "claude-code", "echo model_not_found\n",
            "Exit code: 0\nClaude Code answered:\nmodel_not_found\nFiles changed: none." },
        { "70 files, first 60 in order", "codex", seventy.toUtf8(),
            "Exit code: 0\nCodex CLI answered:\n(nothing printed)\nFiles changed (git status):" + sixty },
        { "undecodable bytes", "codex", "printf 'caf\\351\\n'\n",
            "Exit code: 0\nCodex CLI answered:\ncaf\uFFFD\nFiles changed: none." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QProcess::execute("git", { "-C", m_work.path(), "clean", "-qfd" });
        m_tools.add(c.tool == u"codex" ? "codex" : "claude", c.script);
        auto run = makeRun(c.tool);
        EXPECT_EQ(runToEnd(*run), c.report);
    }
}

TEST_F(AiToolRunTest, LongOutputKeepsItsEnd)
{
    // 60,000 characters: 6,000 lines of nine digits and a line feed.
    m_tools.add("codex", "seq 100000001 100006000\n");
    auto run = makeRun("codex");
    const auto report = runToEnd(*run);
    const auto answer = report.section("Codex CLI answered:\n", 1).section("\nFiles changed", 0, 0);
    EXPECT_LE(answer.size(), QString("[earlier output dropped]\n").size() + AiToolRun::kMaxAnswer);
    EXPECT_FALSE(answer.contains("100000001"));
    EXPECT_TRUE(answer.endsWith("100005999\n100006000"));
}

TEST_F(AiToolRunTest, WithoutGitTheFilesLinesAreLeftOut)
{
    QDir(m_work.filePath(".git")).removeRecursively();
    m_tools.add("codex", "echo done\n");
    auto run = makeRun("codex");
    EXPECT_EQ(runToEnd(*run), "Exit code: 0\nCodex CLI answered:\ndone");
}

TEST_F(AiToolRunTest, CancelledBeforeStartingStartsNothing)
{
    m_tools.add("codex", "touch \"$0.ran\"\n");
    auto run = makeRun("codex");
    run->cancel();
    EXPECT_EQ(runToEnd(*run), "Cancelled before starting.");
    EXPECT_FALSE(QFile::exists(m_tools.path("codex") + ".ran"));
}

TEST_F(AiToolRunTest, TheLimitStopsTheToolAndEverythingItStarted)
{
    const struct {
        const char *what;
        QByteArray script;
    } cases[] = {
        { "stops on SIGTERM", "sleep 300 & echo $! > \"$0.child\"\necho started\nsleep 300\n" },
        { "ignores SIGTERM",
            "trap '' TERM\nsh -c 'trap \"\" TERM; sleep 300' & echo $! > \"$0.child\"\n"
            "echo started\nwhile :; do sleep 1; done\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_tools.add("codex", c.script);
        auto run = makeRun("codex", "go", 500ms);
        const auto report = runToEnd(*run);
        EXPECT_TRUE(report.contains("\nStopped after 15 minutes.\nCodex CLI answered:\nstarted\n"))
            << report.toStdString();
        EXPECT_FALSE(report.contains("\nCancelled."));
        QFile child(m_tools.path("codex") + ".child");
        ASSERT_TRUE(child.open(QIODevice::ReadOnly));
        const auto pid = child.readAll().trimmed().toLongLong();
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(waitUntil([&] { return !processRuns(pid); }, 3000)) << "child " << pid << " outlived the tool";
    }
}

TEST_F(AiToolRunTest, CancellingStopsTheRunningTool)
{
    m_tools.add("codex", "echo started\nsleep 300\n");
    auto run = makeRun("codex");
    auto task = run->run([this](const QString &piece) { m_pieces.append(piece); });
    ASSERT_TRUE(waitUntil([&] { return m_pieces.contains("started\n"); }, 10000));
    run->cancel();
    const auto report = finish(std::move(task));
    ASSERT_TRUE(report.ok());
    EXPECT_TRUE(report->startsWith("Exit code: -15\nCancelled.\nCodex CLI answered:\nstarted"))
        << report->toStdString();
}

TEST_F(AiToolRunTest, AnInteractiveBashAddsNothingToTheAnswer)
{
    ScopedEnv bash("SHELL", "/bin/bash");
    m_tools.add("codex", "echo 'no job control in this shell, said the tool' >&2\n");
    auto run = makeRun("codex");
    EXPECT_EQ(runToEnd(*run).toStdString(),
        "Exit code: 0\nCodex CLI answered:\nno job control in this shell, said the tool\nFiles changed: none.");
}

TEST(AiToolRunShell, LoginFlagsDependOnTheShell)
{
    EXPECT_EQ(AiToolRun::loginFlags("/bin/sh"), QStringList { "-l" });
    EXPECT_EQ(AiToolRun::loginFlags("/bin/zsh"), (QStringList { "-l", "-i" }));
    EXPECT_EQ(AiToolRun::loginFlags("/usr/bin/bash"), (QStringList { "-l", "-i" }));
    QProcessEnvironment environment;
    environment.insert("SHELL", "/nonexistent/fish");
    EXPECT_TRUE(AiToolRun::loginShell(environment).has_value());
    EXPECT_NE(AiToolRun::loginShell(environment), u"/nonexistent/fish");
    environment.insert("SHELL", "/bin/sh");
    EXPECT_EQ(AiToolRun::loginShell(environment), u"/bin/sh");
}
