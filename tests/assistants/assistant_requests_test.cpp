#include "computer/assistant_runs.h"
#include "computer/desktop_requests.h"
#include "computer/person_terminal_world.h"
#include "stand_in_tools.h"
#include "support/wait.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
const QString kClaude = QStringLiteral(R"(olva-ai {"tool":"claude-code","prompt":"Tidy the notes\nthen stop"})");
const QString kCodex = QStringLiteral(R"(olva-ai {"tool":"codex","prompt":"go"})");

// Ada with computer access in `edits` mode, stand-in assistants first on PATH, and
// the request gate built after them so that it finds them.
class AssistantRequestsTest : public ::testing::Test, public PersonTerminalWorld {
public:
    AssistantRequestsTest()
    {
        m_settings.setEnabled(true);
        m_settings.grantFolder(m_key, m_work.path());
        m_settings.setMode(kScope, kLabel, WorkerMode::edits);
        m_requests.assistants().setRunOptions(AiToolRun::kLimit, 300ms);
        watchToolOutput();
    }

    void watchToolOutput()
    {
        QObject::connect(&m_terminals, &AgentTerminals::terminalEvent, &m_terminals,
            [this](const QString &, const QString &name, const QVariantMap &event) {
                if (event.value("event") == "output")
                    m_toolOutput[name] += event.value("data").toString();
            });
    }
    QCoro::Task<> send(const QString &id, const QString &command)
    {
        return m_requests.runTerminal("page-1", id, kLabel, kScope, command, "why");
    }
    QString answer(const QString &id) const
    {
        return m_page.terminalAnswer(id);
    }
    qint64 childOf(const QString &tool) const
    {
        QFile file(m_tools.path(tool) + ".child");
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    }

    ScopedEnv m_loginShell { "SHELL", "/bin/sh" };
    StandInTools m_tools;
    QHash<QString, QString> m_toolOutput;
    DesktopRequests m_requests { m_page, &m_settings, m_terminals, m_live };
};

// A tool that says it started, starts a child, records it and waits to be stopped.
const QByteArray kWaits = "sleep 300 & echo $! > \"$0.child\"\necho started\nsleep 300\n";
} // namespace

TEST_F(AssistantRequestsTest, RunsTheAssistantAndAnswersItsReport)
{
    m_tools.add("claude", R"(cat > /dev/null
echo '{"type":"assistant","message":{"content":[{"type":"tool_use","name":"Read","input":{"file_path":"notes.txt"}}]}}'
echo '{"type":"result","result":"Tidied.","is_error":false}'
)");
    QCoro::waitFor(send("r1", kClaude));
    EXPECT_EQ(answer("r1"), "Exit code: 0\nClaude Code answered:\nTidied.");
    EXPECT_EQ(m_page.replies.first().function, "terminalProgress");
    const auto shown = m_toolOutput.value("claude-code");
    EXPECT_TRUE(shown.contains("$ Claude Code: Tidy the notes\x1b[0m\n")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("then stop"));
    EXPECT_TRUE(shown.endsWith("→ Read notes.txt\nDone.\n")) << shown.toStdString();
    // The run is over: the same tool may start again.
    QCoro::waitFor(send("r2", kClaude));
    EXPECT_EQ(answer("r2"), "Exit code: 0\nClaude Code answered:\nTidied.");
}

TEST_F(AssistantRequestsTest, RefusalsAnswerOnceAndStartNothing)
{
    m_tools.add("claude", "touch \"$0.ran\"\n");
    const QString plan = "Plan mode cannot run desktop operations.";
    const struct {
        const char *what;
        QString command;
        std::function<void(AssistantRequestsTest &)> arrange;
        QString error;
    } cases[] = {
        { "not installed", kCodex, {}, "Codex CLI is not installed on this computer." },
        { "bad JSON", "olva-ai {", {},
            QString::fromUtf8(
                R"(Send olva-ai followed by a JSON object, for example olva-ai {"tool":"claude-code","prompt":"…"}.)") },
        { "unknown tool", R"(olva-ai {"tool":"gemini","prompt":"x"})", {}, "tool must be one of: claude-code, codex." },
        { "empty prompt", R"(olva-ai {"tool":"claude-code","prompt":" "})", {},
            "prompt is the instruction for the tool, up to 8000 characters." },
        { "plan mode", kClaude, [](auto &t) { t.m_settings.setMode(kScope, kLabel, WorkerMode::plan); }, plan },
        { "plan mode browser", "olva-browser https://example.com",
            [](auto &t) { t.m_settings.setMode(kScope, kLabel, WorkerMode::plan); }, plan },
        { "browser credentials", "olva-browser https://ada@example.com", {},
            "Enter an HTTP or HTTPS website address without credentials." },
    };
    int n = 0;
    for (const auto &c : cases) {
        m_settings.setMode(kScope, kLabel, WorkerMode::edits);
        if (c.arrange)
            c.arrange(*this);
        const auto id = QString("r%1").arg(++n);
        QCoro::waitFor(send(id, c.command));
        EXPECT_EQ(answer(id), c.error) << c.what;
    }
    EXPECT_FALSE(QFile::exists(m_tools.path("claude") + ".ran"));
}

TEST_F(AssistantRequestsTest, OnlyEditsModeRunsWithoutReview)
{
    m_tools.add("codex", "echo ok\n");
    // No review strip here: a run that needs one is declined and never starts.
    const struct {
        WorkerMode mode;
        const char *answer;
    } cases[] = {
        { WorkerMode::manual, "The terminal command was declined or its approval expired." },
        { WorkerMode::auto_, "The terminal command was declined or its approval expired." },
        { WorkerMode::edits, "Exit code: 0\nCodex CLI answered:\nok" },
    };
    int n = 0;
    for (const auto &c : cases) {
        m_settings.setMode(kScope, kLabel, c.mode);
        const auto id = QString("m%1").arg(++n);
        QCoro::waitFor(send(id, kCodex));
        EXPECT_EQ(answer(id), c.answer) << n;
    }
}

TEST_F(AssistantRequestsTest, OneRunPerToolAndPersonAndCancellingStopsIt)
{
    m_tools.add("claude", kWaits);
    auto first = send("r1", kClaude);
    ASSERT_TRUE(waitUntil([&] { return m_toolOutput.value("claude-code").contains("started"); }, 10000));
    QCoro::waitFor(send("r2", kClaude));
    EXPECT_EQ(answer("r2"),
        "Claude Code is already working for this person. Wait for its result, or stop it in its "
        "terminal tab.");
    const auto child = childOf("claude");
    ASSERT_GT(child, 0);
    m_requests.cancel("r1");
    QCoro::waitFor(std::move(first));
    EXPECT_EQ(answer("r1"), "Desktop permission changed.");
    EXPECT_TRUE(waitUntil([&] { return !processRuns(child); }, 3000));
}

TEST_F(AssistantRequestsTest, TheTerminalTabsInterruptStopsTheRun)
{
    m_tools.add("codex", kWaits);
    auto running = send("r1", kCodex);
    ASSERT_TRUE(waitUntil([&] { return m_toolOutput.value("codex").contains("started"); }, 10000));
    const auto child = childOf("codex");
    ASSERT_GT(child, 0);
    // Another tab's interrupt leaves the run alone.
    QCoro::waitFor(m_live.handle("page-1", kLabel, kScope, "interrupt", std::nullopt, "main"));
    EXPECT_TRUE(processRuns(child));
    QCoro::waitFor(m_live.handle("page-1", kLabel, kScope, "interrupt", std::nullopt, "codex"));
    QCoro::waitFor(std::move(running));
    // The request itself goes on and reports the stopped run.
    EXPECT_TRUE(answer("r1").startsWith("Exit code: -15\nCancelled.\nCodex CLI answered:\nstarted"))
        << answer("r1").toStdString();
    EXPECT_TRUE(waitUntil([&] { return !processRuns(child); }, 3000));
}

TEST_F(AssistantRequestsTest, WithdrawingAccessStopsTheRun)
{
    m_tools.add("codex", kWaits);
    auto running = send("r1", kCodex);
    ASSERT_TRUE(waitUntil([&] { return m_toolOutput.value("codex").contains("started"); }, 10000));
    const auto child = childOf("codex");
    m_settings.setEnabled(false);
    QCoro::waitFor(std::move(running));
    EXPECT_EQ(answer("r1"), "Desktop permission changed.");
    EXPECT_TRUE(waitUntil([&] { return !processRuns(child); }, 3000));
}

TEST_F(AssistantRequestsTest, OpensThePersonsBrowser)
{
    if (QFileInfo::exists("/opt/google/chrome/google-chrome") || QFileInfo::exists("/usr/bin/google-chrome"))
        GTEST_SKIP() << "Google Chrome is installed here and comes first";
    m_tools.recorder("chromium");
    QCoro::waitFor(send("r1", "olva-browser https://example.com/a"));
    EXPECT_EQ(answer("r1"), "Opened https://example.com/a in the browser for Ada (7f3c).");
    ASSERT_TRUE(waitUntil([&] { return !m_tools.recorded("chromium").isEmpty(); }));
    const auto arguments = m_tools.recorded("chromium");
    EXPECT_EQ(arguments.last(), "https://example.com/a");
    EXPECT_TRUE(arguments.first().startsWith("--user-data-dir=" + m_home.path() + "/data/Olva/BrowserProfiles/"))
        << arguments.first().toStdString();
}
