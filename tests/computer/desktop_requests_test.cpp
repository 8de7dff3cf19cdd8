#include "computer/desktop_requests.h"

#include "person_terminal_world.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QTimer>

#include <functional>

using namespace std::chrono_literals;

namespace {
const QString kList = QStringLiteral(R"(olva-term {"op":"list"})");
const QString kProbe = QStringLiteral("echo OLVA_CONNECTION_0123456789abcdef0123456789abcdef");

// Public: the tables' arrange steps reach in through a fixture reference.
class DesktopRequestsTest : public ::testing::Test, public PersonTerminalWorld {
public:
    DesktopRequestsTest() { allowEverything(); }

    void allowEverything()
    {
        m_settings.setEnabled(true);
        m_settings.grantFolder(m_key, m_work.path());
        m_settings.setMode(kScope, kLabel, WorkerMode::edits);
        m_requests.setDesktopChanging(false);
    }
    void request(const QString &id, const QString &command, const QString &label = kLabel)
    {
        QCoro::waitFor(m_requests.runTerminal("page-1", id, label, kScope, command, "why"));
    }
    // The one answer the page got for `id`: its content or its error.
    QString answer(const QString &id) const
    {
        return m_page.terminalAnswer(id);
    }
    qsizetype repliesTo(const QString &id) const
    {
        return std::count_if(m_page.replies.begin(), m_page.replies.end(), [&](const auto &r) { return r.id == id; });
    }

    DesktopRequests m_requests{m_page, &m_settings, m_terminals, m_live};
};

TEST_F(DesktopRequestsTest, RunsAStepAfterSayingSo)
{
    request("r1", QStringLiteral(R"x(olva-term {"op":"run","name":"main","command":"echo hi-$((6*7))"})x"));
    ASSERT_EQ(repliesTo("r1"), 2);
    EXPECT_EQ(m_page.replies[0].function, u"terminalProgress");
    EXPECT_EQ(m_page.replies[0].id, u"r1");
    EXPECT_EQ(m_page.replies[0].result, (QJsonObject{{"phase", "running"}}));
    const auto content = answer("r1");
    EXPECT_TRUE(content.startsWith("Exit code: 0\nmain finished in ")) << content.toStdString();
    EXPECT_TRUE(content.contains("\nhi-42")) << content.toStdString();
    EXPECT_EQ(m_live.labelFor(m_key), kLabel);
}

TEST_F(DesktopRequestsTest, ShellCommandsAndProbesAnswerWithExitCodeZero)
{
    request("r1", QStringLiteral("olva-shell echo plain-$((6*7))"));
    EXPECT_TRUE(answer("r1").contains("\nplain-42")) << answer("r1").toStdString();
    request("r2", kProbe);
    EXPECT_EQ(answer("r2"), "Exit code: 0\nOLVA_CONNECTION_0123456789abcdef0123456789abcdef");
    QDir(m_work.path()).removeRecursively();
    request("r3", kProbe);
    EXPECT_EQ(answer("r3"), "The desktop operation could not complete.");
}

TEST_F(DesktopRequestsTest, RefusesWithOneAnswerAndRunsNothing)
{
    const struct {
        const char *what;
        QString label;
        QString command;
        std::function<void(DesktopRequestsTest &)> arrange;
        QString error;
    } cases[] = {
        {"label without id", "Ada", kList, {}, "Select a Digital Person in Team first."},
        {"no folder", kLabel, kList, [](auto &t) { t.m_settings.revokeFolder(t.m_key); },
         "Choose a folder for this person in Environment and turn on computer access."},
        {"switch off", kLabel, kList, [](auto &t) { t.m_settings.setEnabled(false); },
         "Choose a folder for this person in Environment and turn on computer access."},
        {"settings being changed", kLabel, kList, [](auto &t) { t.m_requests.setDesktopChanging(true); },
         "Finish changing the desktop settings first."},
        {"plan mode", kLabel, kList, [](auto &t) { t.m_settings.setMode(kScope, kLabel, WorkerMode::plan); },
         "Plan mode cannot run desktop operations."},
        {"plan mode probe", kLabel, kProbe, [](auto &t) { t.m_settings.setMode(kScope, kLabel, WorkerMode::plan); },
         "Plan mode cannot run desktop operations."},
        {"bad step", kLabel, R"(olva-term {"op":"run"})", {}, "run needs a command."},
        {"bad wait", kLabel, R"(olva-term {"op":"read","wait":0.5})", {},
         "wait is a number of seconds from 1 to 120."},
        {"empty shell command", kLabel, "olva-shell  ", {}, "Command is empty or too long."},
        {"assistant run", kLabel, R"(olva-ai {"tool":"codex","prompt":"hi"})", {},
         "Codex CLI is not installed on this computer."},
        {"carriage return in a command", kLabel, "olva-shell sleep 2\recho SECOND", {},
         "The command contains control characters that cannot be typed into a terminal."},
    };
    int row = 0;
    for (const auto &c : cases) {
        allowEverything();
        if (c.arrange)
            c.arrange(*this);
        const auto id = QString::number(++row);
        request(id, c.command, c.label);
        EXPECT_EQ(answer(id), c.error) << c.what;
        EXPECT_EQ(repliesTo(id), 1) << c.what << ": no progress before a refusal";
    }
    EXPECT_TRUE(m_terminals.names(m_key).isEmpty());
}

TEST_F(DesktopRequestsTest, AFolderThatIsGoneAsksForAFolderBeforeAShellStarts)
{
    m_settings.grantFolder(m_key, m_work.path() + QStringLiteral("/gone"));
    request("r1", QStringLiteral(R"(olva-term {"op":"run","name":"main","command":"ls"})"));
    request("r2", QStringLiteral("ls"));
    for (const auto *id : {"r1", "r2"}) {
        EXPECT_EQ(answer(id), "Choose a folder for this person in Environment and turn on computer access.") << id;
        EXPECT_EQ(repliesTo(id), 1) << id << ": no progress before a refusal";
    }
    EXPECT_TRUE(m_terminals.names(m_key).isEmpty());
}

TEST_F(DesktopRequestsTest, EachIdIsAnsweredOnceAndAPageTakesAHundred)
{
    for (int i = 0; i < DesktopRequests::kMaxRequestsPerPage; ++i)
        request(QStringLiteral("r%1").arg(i), kList);
    EXPECT_EQ(answer("r7"), "Exit code: 0\nNo terminals are open. run opens one.");
    request("r7", kList);
    EXPECT_EQ(repliesTo("r7"), 2) << "a repeated id gets no reply";
    request("r100", kList);
    EXPECT_EQ(answer("r100"), "Terminal request limit reached. Reload the Office page to continue.");
    m_requests.pageStarted();
    request("r101", kList);
    EXPECT_TRUE(answer("r101").startsWith("Exit code: 0\n"));
}

TEST_F(DesktopRequestsTest, CancelledBeforeRunning)
{
    m_page.checkDelay = 20ms;
    auto running = m_requests.runTerminal("page-1", "r1", kLabel, kScope, "echo never", "");
    m_requests.cancel("r2");
    m_requests.cancel("r1");
    QCoro::waitFor(std::move(running));
    EXPECT_EQ(answer("r1"), "Desktop request cancelled.");
    EXPECT_EQ(repliesTo("r1"), 1);
    EXPECT_TRUE(m_terminals.names(m_key).isEmpty());
}

TEST_F(DesktopRequestsTest, ChangesWhileRunningWithholdTheOutput)
{
    const struct {
        const char *what;
        std::function<void(DesktopRequestsTest &)> change;
        qsizetype replies;
        QString answer;
    } cases[] = {
        {"mode changed", [](auto &t) { t.m_settings.setMode(kScope, kLabel, WorkerMode::auto_); }, 2,
         "Desktop permission changed."},
        {"switch off", [](auto &t) { t.m_settings.setEnabled(false); }, 2, "Desktop permission changed."},
        {"cancelled", [](auto &t) { t.m_requests.cancel("r1"); }, 2, "Desktop permission changed."},
        {"account changed", [](auto &t) { t.m_page.signedIn = false; }, 2, "Desktop permission changed."},
        {"page replaced", [](auto &t) { t.m_page.page = QStringLiteral("page-2"); }, 1, "0 answers"},
    };
    for (const auto &c : cases) {
        allowEverything();
        m_page.page = QStringLiteral("page-1");
        m_page.signedIn = true;
        m_page.replies.clear();
        m_requests.pageStarted();
        const auto change = QObject::connect(&m_terminals, &AgentTerminals::terminalEvent, &m_terminals,
                                    [&](const QString &, const QString &, const QVariantMap &event) {
                                        if (event.value("event") == QStringLiteral("busy"))
                                            c.change(*this);
                                    });
        request("r1", QStringLiteral("sleep 0.2; echo done"));
        QObject::disconnect(change);
        EXPECT_EQ(answer("r1"), c.answer) << c.what;
        EXPECT_EQ(repliesTo("r1"), c.replies) << c.what;
    }
}

TEST_F(DesktopRequestsTest, FolderOperationsWorkInThePersonsFolder)
{
    const QDir work(m_work.path());
    request("f1", R"(olva-file {"op":"write","path":"notes.txt","text":"hello"})");
    EXPECT_EQ(answer("f1"), "Exit code: 0\nSaved notes.txt");
    EXPECT_EQ(repliesTo("f1"), 2) << "progress, then the answer";
    request("f2", R"(olva-file {"op":"read","path":"notes.txt"})");
    EXPECT_EQ(answer("f2"), "Exit code: 0\nhello");
    ASSERT_TRUE(work.mkpath("full/inner"));
    request("f3", R"(olva-file {"op":"list"})");
    auto listed = answer("f3").split(u'\n');
    std::sort(listed.begin() + 1, listed.end());
    EXPECT_EQ(listed, QStringList({"Exit code: 0", "full/", "notes.txt"}));
    const struct {
        QString command;
        QString answer;
    } refusals[] = {
        {"olva-file {", "unterminated object"},
        {R"(olva-file {"op":"read","path":"../notes.txt"})", "Use a relative path inside the selected folder."},
        {R"(olva-file {"op":"remove","path":"full"})", "The desktop operation could not complete."},
        {R"(olva-file {"op":"read","path":"full"})", "Choose a regular UTF-8 file."},
    };
    int row = 0;
    for (const auto &r : refusals) {
        const auto id = QStringLiteral("x%1").arg(++row);
        request(id, r.command);
        EXPECT_EQ(answer(id), r.answer) << r.command.toStdString();
    }
    EXPECT_TRUE(work.exists("full/inner"));
}

TEST_F(DesktopRequestsTest, ACopyStopsWhenAccessGoesOrTheRequestIsCancelled)
{
    const struct {
        const char *what;
        std::function<void(DesktopRequestsTest &)> change;
    } cases[] = {
        {"folder revoked", [](auto &t) { t.m_settings.revokeFolder(t.m_key); }},
        {"mode changed", [](auto &t) { t.m_settings.setMode(kScope, kLabel, WorkerMode::auto_); }},
        {"cancelled", [](auto &t) { t.m_requests.cancel("c1"); }},
        {"page reloading", [](auto &t) { t.m_requests.pageStarted(); }},
    };
    QFile big(m_work.filePath("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(24 << 20, 'b'));
    big.close();
    for (const auto &c : cases) {
        allowEverything();
        m_requests.pageStarted();
        m_page.replies.clear();
        bool streaming = false;
        QTimer::singleShot(0, &m_settings, [&] {
            streaming = !QDir(m_work.path()).entryList({".olva-copy-*"}, QDir::Dirs | QDir::Hidden).isEmpty();
            c.change(*this);
        });
        request("c1", R"(olva-file {"op":"copy","path":"big.bin","to":"copy.bin"})");
        EXPECT_TRUE(streaming) << c.what;
        EXPECT_EQ(answer("c1"), "Permission changed.") << c.what;
        EXPECT_FALSE(QFileInfo::exists(m_work.filePath("copy.bin"))) << c.what;
        EXPECT_EQ(QDir(m_work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"big.bin"})
            << c.what;
    }
}
} // namespace
