#include "computer/live_shell.h"

#include "person_terminal_world.h"
#include "support/wait.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
TEST(ShellSize, Table)
{
    const struct {
        const char *text;
        std::optional<ShellSize> size;
    } cases[] = {
        {"30,100", ShellSize{30, 100}},
        {"2,2", ShellSize{2, 2}},
        {"500,1000", ShellSize{500, 1000}},
        {"1,80", std::nullopt},
        {"501,80", std::nullopt},
        {"30,1001", std::nullopt},
        {"30,1", std::nullopt},
        {"30", std::nullopt},
        {"30,100,2", std::nullopt},
        {"30.5,100", std::nullopt},
        {" 30,100", std::nullopt},
        {"a,b", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseShellSize(QString::fromUtf8(c.text)), c.size) << c.text;
}

class LiveShellTest : public ::testing::Test, public PersonTerminalWorld {
protected:
    LiveShellTest()
    {
        m_settings.setEnabled(true);
        m_settings.grantFolder(m_key, m_work.path());
    }

    void act(const QString &action, std::optional<QString> text = std::nullopt, const QString &page = "page-1",
             const QString &label = kLabel)
    {
        QCoro::waitFor(m_live.handle(page, label, kScope, action, std::move(text), QStringLiteral("main")));
    }
    QList<QJsonObject> events(const QString &name) const
    {
        QList<QJsonObject> found;
        for (const auto &reply : m_page.replies) {
            if (reply.result.value("event") == name)
                found.append(reply.result);
        }
        return found;
    }
    QString output() const
    {
        QString text;
        for (const auto &event : events("output"))
            text += event.value("data").toString();
        return text;
    }
    // Output of `terminal` as its shell would report it, without starting one.
    void printed(const QString &text, const QString &terminal = QStringLiteral("main"))
    {
        Q_EMIT m_terminals.terminalEvent(m_key, terminal, { { "event", "output" }, { "data", text } });
    }
    // The events that reached the page, each as its event name, or "output:" and its text
    // for output of the terminal `terminal`.
    QStringList shown(const QString &terminal = QStringLiteral("main")) const
    {
        QStringList shown;
        for (const auto &reply : m_page.replies) {
            const auto event = reply.result.value("event").toString();
            if (event != u"output")
                shown.append(event);
            else if (reply.result.value("terminal") == terminal)
                shown.append(QStringLiteral("output:") + reply.result.value("data").toString());
        }
        return shown;
    }
    // Terminal events reach the page of a confirmed account; time is `m_now`.
    void watchWithoutShell()
    {
        m_live.setClock([this] { return m_now; });
        m_live.rememberLabel(m_key, kLabel);
        m_page.confirmed = kScope;
    }
    qint64 m_now = 1000;

    // Types `stty size` and waits until its answer "rows columns" was seen `times` times.
    bool showsSize(const QString &size, int times)
    {
        act("input", QStringLiteral("stty size\r"));
        return waitUntil([&] { return output().count(size + QStringLiteral("\r\n")) == times; });
    }

};

TEST_F(LiveShellTest, OpenTakesItsSizeFromTheTextAndResizeNeedsAValidOne)
{
    act("open", QStringLiteral("1,80"));
    ASSERT_TRUE(waitUntil([&] { return !events("opened").isEmpty(); }));
    const auto opened = events("opened").first();
    EXPECT_EQ(m_page.replies.first().function, u"receiveShell");
    EXPECT_EQ(m_page.replies.first().id, u"shell");
    EXPECT_EQ(opened.value("worker").toString(), kLabel);
    EXPECT_EQ(opened.value("terminal").toString(), u"main");
    EXPECT_EQ(opened.value("shell").toString(), u"bash") << "the identity's shell name";
    EXPECT_TRUE(opened.contains("user") && opened.contains("host"));
    EXPECT_TRUE(showsSize("30 100", 1));
    act("resize", QStringLiteral("1,80"));
    EXPECT_TRUE(showsSize("30 100", 2));
    act("resize", QStringLiteral("40,120"));
    EXPECT_TRUE(showsSize("40 120", 1));
}

TEST_F(LiveShellTest, ListRepliesWithViewsAndIdentity)
{
    act("open");
    act("list");
    const auto lists = events("terminals");
    ASSERT_EQ(lists.size(), 1);
    const auto list = lists.first();
    EXPECT_EQ(list.value("worker").toString(), kLabel);
    EXPECT_FALSE(list.contains("terminal"));
    for (const auto *key : {"user", "host", "shell"})
        EXPECT_TRUE(list.contains(key)) << key;
    const auto views = list.value("terminals").toArray();
    ASSERT_EQ(views.size(), 1);
    EXPECT_EQ(views[0].toObject().value("terminal").toString(), u"main");
    EXPECT_EQ(views[0].toObject().value("live").toBool(), true);
}

TEST_F(LiveShellTest, WithdrawnAccessClosesTerminalsAndAnswersOnlyOpenAndInput)
{
    act("open");
    ASSERT_EQ(m_terminals.names(m_key).size(), 1);
    m_settings.setEnabled(false);
    const auto before = m_page.replies.size();
    act("resize", QStringLiteral("40,120"));
    EXPECT_TRUE(m_terminals.names(m_key).isEmpty());
    EXPECT_EQ(m_page.replies.size(), before);
    act("input", QStringLiteral("ls\r"));
    ASSERT_EQ(events("error").size(), 1);
    EXPECT_EQ(events("error").first().value("message").toString(),
              u"Choose a folder for this person and turn on computer access.");
}

TEST_F(LiveShellTest, AFolderThatIsGoneIsNamedOnOpen)
{
    m_settings.grantFolder(m_key, m_work.path() + QStringLiteral("/gone"));
    act("open");
    ASSERT_EQ(events("error").size(), 1);
    EXPECT_EQ(events("error").first().value("message").toString(),
              u"Choose a folder for this person and turn on computer access.");
    EXPECT_TRUE(m_terminals.names(m_key).isEmpty());
}

TEST_F(LiveShellTest, UnconfirmedAccountAnswersOpenOnly)
{
    m_page.signedIn = false;
    act("list");
    EXPECT_TRUE(m_page.replies.isEmpty());
    act("open");
    ASSERT_EQ(m_page.replies.size(), 1);
    EXPECT_EQ(m_page.replies.first().result,
              (QJsonObject{{"worker", kLabel},
                           {"terminal", "main"},
                           {"event", "error"},
                           {"message", "Could not confirm the signed-in account. Try again in a moment."}}));
    EXPECT_TRUE(m_terminals.names(m_key).isEmpty());
}

TEST_F(LiveShellTest, InputNeedsAnOpenTerminal)
{
    act("input", QStringLiteral("ls\r"));
    ASSERT_EQ(events("error").size(), 1);
    EXPECT_EQ(events("error").first().value("message").toString(), u"Start the terminal first.");
}

TEST_F(LiveShellTest, IgnoresLabelsWithoutIdAndForeignPages)
{
    act("open", std::nullopt, "page-1", "Ada");
    act("open", std::nullopt, "page-0");
    EXPECT_TRUE(m_page.replies.isEmpty());
    EXPECT_TRUE(m_terminals.names(m_key).isEmpty());
}

TEST_F(LiveShellTest, EventsGoToThePageOneAfterAnother)
{
    m_page.replyDelay = 5ms;
    act("open");
    act("input", QStringLiteral("echo \"[$((6*7))]\"\r"));
    ASSERT_TRUE(waitUntil([&] { return output().contains("[42]") && m_page.inFlight == 0; }));
    EXPECT_EQ(m_page.mostInFlight, 1);
    const auto &replies = m_page.replies;
    const auto opened = std::find_if(replies.begin(), replies.end(),
                                     [](const auto &r) { return r.result.value("event") == QStringLiteral("opened"); });
    const auto answer = std::find_if(replies.begin(), replies.end(), [](const auto &r) {
        return r.result.value("data").toString().contains(QStringLiteral("\n[42]"));
    });
    EXPECT_LT(opened, answer);
}

TEST_F(LiveShellTest, OutputReachesThePageAtMostOncePerIntervalAndWhole)
{
    watchWithoutShell();
    QString all;
    // One second of a terminal printing every 5 ms.
    for (int i = 0; i < 200; ++i) {
        all += QString::number(i) + u' ';
        printed(QString::number(i) + u' ');
        m_now += 5;
        QCoreApplication::processEvents();
    }
    ASSERT_FALSE(events("output").isEmpty());
    // The first output goes out at once: typing echoes without delay.
    EXPECT_EQ(events("output").first().value("data").toString(), "0 ");
    EXPECT_LE(events("output").size(), 30);
    m_now += LiveShell::kOutputInterval.count();
    EXPECT_TRUE(waitUntil([&] { return output() == all; })) << output().toStdString();
}

TEST_F(LiveShellTest, OtherEventsAreNotHeldBehindWaitingOutput)
{
    watchWithoutShell();
    printed("a");
    printed("b");
    EXPECT_EQ(shown(), QStringList { "output:a" });
    Q_EMIT m_terminals.terminalEvent(m_key, "main", { { "event", "path" }, { "path", "/tmp" } });
    EXPECT_EQ(shown(), (QStringList { "output:a", "output:b", "path" }));
}

TEST_F(LiveShellTest, WaitingOutputJoinsAcrossOtherTerminalsButNotAcrossAList)
{
    watchWithoutShell();
    m_page.replyDelay = 200ms;
    printed("1");
    printed("2");
    printed("x", "other");
    printed("3");
    act("list");
    printed("4");
    // Time passes as the test looks.
    ASSERT_TRUE(waitUntil([&] { return (m_now += 10, shown().size() == 4 && m_page.inFlight == 0); }))
        << shown().join(u'|').toStdString();
    EXPECT_EQ(shown(), (QStringList { "output:1", "output:23", "terminals", "output:4" }));
    EXPECT_EQ(shown("other"), (QStringList { "output:x", "terminals" }));
}

TEST_F(LiveShellTest, TerminalsOfAnotherAccountRunUnseenUntilItIsConfirmedAgain)
{
    act("open");
    ASSERT_TRUE(waitUntil([&] { return !events("opened").isEmpty(); }));
    // The page now proves another account, as a new document signed in as someone else would.
    m_page.confirmed = QString(64, u'f');
    const auto before = m_page.replies.size();
    ASSERT_TRUE(m_terminals.input(m_key, QStringLiteral("main"), QStringLiteral("echo \"[$((6*7))]\"\r")));
    // The typed line shows the command, not its answer.
    const auto answered = [&] {
        const auto views = m_terminals.views(m_key, m_work.path());
        return !views.isEmpty() && views.first().toObject().value("scrollback").toString().contains("[42]");
    };
    ASSERT_TRUE(waitUntil(answered));
    EXPECT_EQ(m_page.replies.size(), before);

    act("list");
    ASSERT_EQ(events("terminals").size(), 1);
    const auto views = events("terminals").first().value("terminals").toArray();
    ASSERT_EQ(views.size(), 1);
    EXPECT_TRUE(views[0].toObject().value("scrollback").toString().contains("[42]"));
    act("input", QStringLiteral("echo \"[$((7*7))]\"\r"));
    EXPECT_TRUE(waitUntil([&] { return output().contains("[49]"); }));
    EXPECT_FALSE(output().contains("[42]"));
}

TEST_F(LiveShellTest, InterruptAndCloseStopTheAssistantRunOfThatName)
{
    QStringList cancelled;
    m_live.setAssistantRunCanceller([&](const QString &runKey) { cancelled.append(runKey); });
    act("open");
    act("interrupt");
    act("close");
    EXPECT_EQ(cancelled, (QStringList{m_key + "/main", m_key + "/main"}));
    EXPECT_TRUE(m_terminals.names(m_key).isEmpty());
}

TEST_F(LiveShellTest, PruneClosesTerminalsOfRevokedFolders)
{
    act("open");
    m_settings.revokeFolder(m_key);
    m_live.prune();
    EXPECT_TRUE(m_terminals.names(m_key).isEmpty());
}
} // namespace
