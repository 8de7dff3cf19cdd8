#include "app_shell/command_strip.h"
#include "computer/command_review.h"
#include "computer/computer_settings.h"
#include "computer/desktop_requests.h"
#include "web_host_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <functional>

using namespace std::chrono_literals;

namespace {
const QString kWorker = QStringLiteral("Nova (dp_nova)");
const QString kDeclined = QStringLiteral("The terminal command was declined or its approval expired.");
const QString kRun = QStringLiteral(R"x(olva-term {"op":"run","command":"touch ran.txt; echo hi-$((6*7))"})x");

// The review gate in the real web host: the page asks, the strip under the web view
// asks the user, and only a yes runs anything. Public: the table's steps reach in.
class ReviewGate : public WebHostFixture {
public:
    using WebHostFixture::eval;
    using WebHostFixture::shell;

    void SetUp() override
    {
        WebHostFixture::SetUp();
        ASSERT_TRUE(signInAdaOnHome());
        ASSERT_TRUE(waitForScript("window.olvaDesktop?.isApp === true"));
        auto *settings = shell->computerSettings();
        settings->setEnabled(true);
        settings->grantFolder(ComputerSettings::personKey(scope(), "dp_nova"), folder.path());
        settings->setMode(scope(), kWorker, WorkerMode::manual);
        listen();
    }

    void listen()
    {
        eval("window.__terminal = []; addEventListener('olva:terminal', e => __terminal.push(e.detail));"
             "window.__progress = []; addEventListener('olva:terminal-progress', e => __progress.push(e.detail));");
    }

    QString scope() const
    {
        const auto origin = shell->config().webOriginText();
        return devplatformScope(origin);
    }

    static QString jsString(const QString &text)
    {
        return QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    }

    void send(const QString &id, const QString &command)
    {
        eval(QStringLiteral("window.olvaDesktop.requestTerminal(%1, %2, %3, 'to see the build')")
                 .arg(jsString(id), jsString(kWorker), jsString(command)));
    }

    // The one answer for `id`: its content or its error; empty while none came.
    QString answer(const QString &id)
    {
        return eval(QStringLiteral("(a => a.length === 1 ? (a[0].content || a[0].error) : '')"
                                   "(__terminal.filter(d => d.id === %1))")
                        .arg(jsString(id)))
            .toString();
    }
    QString waitForAnswer(const QString &id)
    {
        waitUntil([&] { return !answer(id).isEmpty(); }, 30000);
        return answer(id);
    }

    CommandStrip &strip() const { return shell->commandStrip(); }
    bool waitForStrip()
    {
        return waitUntil([&] { return strip().isVisible() && strip().review(); });
    }
    bool ran() const { return QFileInfo::exists(folder.filePath("ran.txt")); }
    int progress() { return eval("__progress.length").toInt(); }

    QTemporaryDir folder;
};

TEST_F(ReviewGate, ManualModeRunsOnlyAfterRunOnceIsPressed)
{
    shell->webView()->setFocus();
    send("t1", kRun);
    ASSERT_TRUE(waitForStrip());
    EXPECT_FALSE(strip().isAncestorOf(QApplication::focusWidget())) << "the strip must not take the focus";
    EXPECT_EQ(strip().review()->text(), "Terminal \"main\"\ntouch ran.txt; echo hi-$((6*7))");
    EXPECT_EQ(strip().review()->reason(), "to see the build");
    EXPECT_GE(strip().y(), shell->webView()->geometry().bottom()) << "the strip sits under the web view";
    QTest::qWait(300);
    EXPECT_FALSE(ran());
    EXPECT_EQ(progress(), 0);
    QTest::mouseClick(strip().runButton(), Qt::LeftButton);
    const auto content = waitForAnswer("t1");
    EXPECT_TRUE(content.startsWith("Exit code: 0\n")) << content.toStdString();
    EXPECT_TRUE(content.contains("hi-42")) << content.toStdString();
    EXPECT_TRUE(ran());
    EXPECT_EQ(progress(), 1);
    EXPECT_TRUE(waitUntil([&] { return !strip().isVisible(); }));
}

TEST_F(ReviewGate, NoYesMeansNothingRuns)
{
    const struct {
        const char *what;
        std::function<void(ReviewGate &)> act;
        // Only the row that waits for the expiry shortens it: every other way declines at once.
        std::chrono::milliseconds expiry = CommandReview::kExpiry;
    } cases[] = {
        { "decline", [](ReviewGate &t) { QTest::mouseClick(t.strip().declineButton(), Qt::LeftButton); } },
        { "escape",
            [](ReviewGate &t) {
                QTest::keyClick(t.shell.get(), Qt::Key_F6);
                ASSERT_TRUE(t.strip().isAncestorOf(QApplication::focusWidget()));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            } },
        { "enter alone, then the expiry",
            [](ReviewGate &t) {
                t.strip().runButton()->setFocus();
                QTest::keyClick(t.strip().runButton(), Qt::Key_Return);
            },
            1500ms },
        { "switch off", [](ReviewGate &t) { t.shell->computerSettings()->setEnabled(false); } },
        { "cancel from the page", [](ReviewGate &t) { t.eval("window.olvaDesktop.cancelVoiceTerminal('n5')"); } },
    };
    int row = 0;
    for (const auto &c : cases) {
        shell->desktopRequests().setReviewExpiry(c.expiry);
        shell->computerSettings()->setEnabled(true);
        const auto id = QStringLiteral("n%1").arg(++row);
        send(id, kRun);
        ASSERT_TRUE(waitForStrip()) << c.what;
        c.act(*this);
        EXPECT_EQ(waitForAnswer(id).toStdString(), kDeclined.toStdString()) << c.what;
        EXPECT_FALSE(ran()) << c.what;
        EXPECT_TRUE(waitUntil([&] { return !strip().isVisible(); })) << c.what;
    }
    EXPECT_EQ(progress(), 0);
}

TEST_F(ReviewGate, AReloadDeclinesTheWaitingReview)
{
    send("t1", kRun);
    ASSERT_TRUE(waitForStrip());
    shell->reload();
    EXPECT_TRUE(waitUntil([&] { return !strip().isVisible(); }));
    ASSERT_TRUE(waitForLoad("/home"));
    QTest::qWait(300);
    EXPECT_FALSE(ran());
}

TEST_F(ReviewGate, AutoReadsAtOnceAndAsksBeforeAWrite)
{
    shell->computerSettings()->setMode(scope(), kWorker, WorkerMode::auto_);
    send("r1", R"(olva-file {"op":"pwd"})");
    EXPECT_TRUE(waitForAnswer("r1").startsWith("Exit code: 0\n"));
    EXPECT_FALSE(strip().isVisible());
    send("w1", R"(olva-file {"op":"write","path":"ran.txt","text":"x"})");
    ASSERT_TRUE(waitForStrip());
    send("w2", R"(olva-file {"op":"write","path":"other.txt","text":"x"})");
    EXPECT_EQ(waitForAnswer("w2"), "Another desktop change is waiting for your approval. Answer it first.");
    EXPECT_FALSE(ran());
    QTest::mouseClick(strip().runButton(), Qt::LeftButton);
    EXPECT_EQ(waitForAnswer("w1"), "Exit code: 0\nSaved ran.txt");
    EXPECT_TRUE(ran());
}

TEST_F(ReviewGate, EditsModeAsksForNothing)
{
    shell->computerSettings()->setMode(scope(), kWorker, WorkerMode::edits);
    send("t1", kRun);
    EXPECT_TRUE(waitForAnswer("t1").contains("hi-42"));
    EXPECT_FALSE(strip().isVisible());
    EXPECT_TRUE(ran());
}
TEST_F(ReviewGate, AModeChangeDuringARunWithholdsItsOutput)
{
    shell->computerSettings()->setMode(scope(), kWorker, WorkerMode::edits);
    send("t1", R"x(olva-term {"op":"run","command":"touch started.txt; sleep 1; touch ran.txt; echo done"})x");
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(folder.filePath("started.txt")); }, 10000));
    shell->computerSettings()->setMode(scope(), kWorker, WorkerMode::auto_);
    EXPECT_EQ(waitForAnswer("t1"), "Desktop permission changed.");
    // The command was typed into the shell already: it ran, only its output is withheld.
    EXPECT_TRUE(waitUntil([&] { return ran(); }));
}

TEST_F(ReviewGate, TheHundredAndFirstIdOfAPageIsRefusedUntilAReload)
{
    const QString plan = QStringLiteral("Plan mode cannot run desktop operations.");
    // Plan mode answers at once, after the id was counted.
    shell->computerSettings()->setMode(scope(), kWorker, WorkerMode::plan);
    eval(QStringLiteral("for (let i = 1; i <= 100; ++i) window.olvaDesktop.requestTerminal('p' + i, %1, 'pwd', '')")
             .arg(jsString(kWorker)));
    ASSERT_TRUE(waitUntil([&] { return eval("__terminal.length").toInt() == 100; }, 60000));
    EXPECT_EQ(answer("p100"), plan);
    send("p101", "pwd");
    EXPECT_EQ(waitForAnswer("p101"), "Terminal request limit reached. Reload the Office page to continue.");

    shell->reload();
    ASSERT_TRUE(waitForScript("window.olvaDesktop?.isApp === true && !window.__terminal"));
    listen();
    send("p101", "pwd");
    EXPECT_EQ(waitForAnswer("p101"), plan);
}
} // namespace
