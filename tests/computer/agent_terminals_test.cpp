#include "computer/agent_terminal.h"
#include "computer/agent_terminals.h"
#include "support/test_env.h"
#include "support/wait.h"
#include "terminal_test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
const QString kKey = QStringLiteral(R"(["scope","7f3c"])");

struct Event {
    QString name;
    QVariantMap body;
};

class AgentTerminalsTest : public ::testing::Test {
protected:
    AgentTerminalsTest()
    {
        QObject::connect(&m_terminals, &AgentTerminals::terminalEvent, &m_terminals,
            [this](const QString &, const QString &name, const QVariantMap &event) {
                m_events.append({ name, event });
            });
    }

    Result<QString> step(TerminalOp op, const QString &name = QStringLiteral("main"), const QString &command = {},
        std::chrono::milliseconds wait = 30s)
    {
        return finish(m_terminals.handle(kKey, m_work.path(), TerminalStep { op, name, command, wait }));
    }
    QString reply(TerminalOp op, const QString &name = QStringLiteral("main"), const QString &command = {},
        std::chrono::milliseconds wait = 30s)
    {
        const auto result = step(op, name, command, wait);
        return result.ok() ? result.value() : QStringLiteral("error: ") + result.error();
    }
    // Starts "main" and waits until its prompt is drawn: a command typed before that
    // is echoed twice (once by the terminal, once by the shell).
    void startSettled()
    {
        ASSERT_TRUE(step(TerminalOp::run, "main", "true").ok());
        ASSERT_TRUE(waitUntil(
            [&] { return promptDrawn(m_terminals.views(kKey, m_work.path()).at(0)["scrollback"].toString()); }));
    }
    QString finished(const QString &out, int status = 0) const
    {
        return QStringLiteral("main finished in %1.\n%2\n[exit %3]").arg(m_work.path(), out).arg(status);
    }
    QStringList eventNames(const QString &terminal = QStringLiteral("main")) const
    {
        QStringList names;
        for (const auto &event : m_events) {
            if (event.name == terminal)
                names.append(event.body.value(QStringLiteral("event")).toString());
        }
        return names;
    }

    TempHome m_home;
    ScopedEnv m_tmp { "TMPDIR", m_home.path().toLocal8Bit() };
    ScopedEnv m_shell { "SHELL", "/bin/bash" };
    QTemporaryDir m_work;
    AgentTerminals m_terminals;
    QList<Event> m_events;
};

TEST_F(AgentTerminalsTest, CommandOutlastingItsWaitIsReadAfterItEnds)
{
    startSettled();
    const auto command = QStringLiteral("sleep 2; echo $((6*7))");
    EXPECT_EQ(reply(TerminalOp::run, "main", command, 1s),
        QStringLiteral("main is still running %1. Output so far:\n\n[Use read for more, or stop to interrupt.]")
            .arg(command));
    EXPECT_EQ(reply(TerminalOp::read), finished("42"));
}

TEST_F(AgentTerminalsTest, EchoLineIsDroppedOnlyWhenItShowsTheCommand)
{
    startSettled();
    EXPECT_EQ(reply(TerminalOp::run, "main", "echo $((6*7))"), finished("42"));
    // A multi-line command is echoed as the line that sources its run file.
    const auto twoLines = reply(TerminalOp::run, "main", "echo $((2+3))\necho done");
    EXPECT_TRUE(twoLines.startsWith(QStringLiteral("main finished in %1.\n").arg(m_work.path())));
    EXPECT_TRUE(twoLines.section(u'\n', 1, 1).contains(u" . '")) << qPrintable(twoLines);
    EXPECT_TRUE(twoLines.endsWith(u"\n5\ndone\n[exit 0]")) << qPrintable(twoLines);
}

TEST(AgentTerminal, TakeDropsTheCommandsEchoesButNotItsOutput)
{
    struct Case {
        const char *name;
        const char *unread;
        const char *expected;
    };
    const Case cases[] = {
        { "one echo", "(exit 3)\r\n", "" },
        { "echoed by the terminal, then after the prompt", "(exit 3)\r\nuser@host:~# (exit 3)\r\n", "" },
        { "echo after the prompt only", "user@host:~# (exit 3)\r\nout\r\n", "out" },
        { "output that merely mentions the command stays", "(exit 3)\r\nsaid (exit 3) twice\r\n",
            "said (exit 3) twice" },
        { "no echo", "out\r\n(exit 3)\r\n", "out\n(exit 3)" },
    };
    for (const auto &c : cases) {
        AgentTerminal terminal;
        terminal.lastCommand = QStringLiteral("(exit 3)");
        terminal.add(QString::fromUtf8(c.unread));
        EXPECT_EQ(terminal.take(), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST_F(AgentTerminalsTest, SeventhTerminalIsRefused)
{
    for (int i = 1; i <= AgentTerminals::kMaxOpen; ++i)
        ASSERT_TRUE(step(TerminalOp::run, QStringLiteral("t%1").arg(i), "true").ok());
    const auto seventh = step(TerminalOp::run, "t7", "true");
    ASSERT_FALSE(seventh.ok());
    EXPECT_EQ(seventh.error(), u"6 terminals are already open (t1, t2, t3, t4, t5, t6). Close one first.");
    EXPECT_EQ(m_terminals.names(kKey).size(), 6);
    EXPECT_EQ(reply(TerminalOp::run, "t3", "echo again"),
        QStringLiteral("t3 finished in %1.\nagain\n[exit 0]").arg(m_work.path()));
}

TEST_F(AgentTerminalsTest, ExitedShellCountsAsMissing)
{
    EXPECT_TRUE(reply(TerminalOp::run, "main", "exit 4").startsWith(u"main closed (exit 4).\n"));
    EXPECT_EQ(reply(TerminalOp::read), u"No terminal is called main.");
    EXPECT_EQ(reply(TerminalOp::list), u"No terminals are open. run opens one.");
}

TEST_F(AgentTerminalsTest, StopInterruptsTheRunningCommand)
{
    reply(TerminalOp::run, "main", "sleep 30", 1s);
    const auto longCommand = QStringLiteral("sleep 30; echo ") + QString(70, u'x');
    EXPECT_TRUE(reply(TerminalOp::run, "main", longCommand).startsWith(u"main is still running sleep 30. Use read"));
    EXPECT_TRUE(reply(TerminalOp::stop).startsWith(u"Stopped main.")) << "stop";
    EXPECT_EQ(reply(TerminalOp::stop), u"main is not running anything.");
    reply(TerminalOp::run, "main", longCommand, 1s);
    EXPECT_EQ(
        reply(TerminalOp::list), QStringLiteral("main: running %1… in %2").arg(longCommand.left(60), m_work.path()));
    EXPECT_EQ(reply(TerminalOp::close), u"Closed main.");
    EXPECT_EQ(reply(TerminalOp::read), u"No terminal is called main.");
}

TEST_F(AgentTerminalsTest, ReportsAndScrollbackKeepTheirCaps)
{
    const auto report = reply(TerminalOp::run, "main", "head -c 450000 /dev/zero | tr '\\0' x; echo");
    const auto head = QStringLiteral("main finished in %1.\n[earlier output dropped]\n").arg(m_work.path());
    ASSERT_TRUE(report.startsWith(head)) << qPrintable(report.left(200));
    EXPECT_EQ(report.sliced(head.size()), QString(AgentTerminal::kReportLimit, u'x') + QStringLiteral("\n[exit 0]"));
    const auto scrollback = m_terminals.views(kKey, m_work.path()).at(0)[QStringLiteral("scrollback")].toString();
    EXPECT_LE(scrollback.size(), AgentTerminal::kScrollbackCap);
    EXPECT_GE(scrollback.size(), AgentTerminal::kScrollbackKeep);
}

// Past its cap the scrollback is cut to exactly the newest kScrollbackKeep characters,
// whether a piece is longer than that or only tips it over.
TEST(AgentTerminal, ScrollbackPastItsCapKeepsTheNewestText)
{
    const qsizetype pieceSizes[] = { 997, AgentTerminal::kScrollbackKeep + 5 };
    for (const auto size : pieceSizes) {
        AgentTerminal terminal;
        QString expected;
        for (int piece = 0; piece < 3 * AgentTerminal::kScrollbackCap / size; ++piece) {
            const auto text = QString::number(piece).repeated(size).left(size) + u'|';
            terminal.record(text);
            expected += text;
            if (expected.size() > AgentTerminal::kScrollbackCap)
                expected = expected.right(AgentTerminal::kScrollbackKeep);
            ASSERT_EQ(terminal.scrollback, expected) << piece;
        }
    }
}

TEST_F(AgentTerminalsTest, EventsAnnounceTheTerminalThenFollowTheCommand)
{
    reply(TerminalOp::run, "main", "echo hi");
    const auto names = eventNames();
    const auto opened = names.indexOf(u"opened");
    ASSERT_GE(opened, 0);
    EXPECT_EQ(names.mid(opened, 2), (QStringList { "opened", "busy" }));
    EXPECT_EQ(names.last(), u"path");
    for (const auto &event : m_events) {
        if (event.body.value("event").toString() == u"opened") {
            EXPECT_EQ(event.body.value("path").toString(), m_work.path());
            EXPECT_FALSE(event.body.value("busy").toBool());
            EXPECT_EQ(event.body.value("shell").toString(), u"pty");
            EXPECT_FALSE(event.body.value("scrollback").toString().isEmpty()) << "the start-up output";
        }
    }
}

TEST_F(AgentTerminalsTest, ToolEntriesShowAssistantRuns)
{
    m_terminals.working(kKey, "codex", true);
    m_terminals.note(kKey, "codex", QStringLiteral("Codex CLI: fix it"), QStringLiteral("done\n"));
    const auto text = QStringLiteral("\x1b[1;36m$ Codex CLI: fix it\x1b[0m\ndone\n");
    ASSERT_EQ(m_events.size(), 2);
    EXPECT_EQ(m_events[0].body, (QVariantMap { { "event", "busy" }, { "busy", true } }));
    EXPECT_EQ(m_events[1].body, (QVariantMap { { "event", "output" }, { "data", text } }));
    const auto view = m_terminals.views(kKey, m_work.path()).at(0).toObject();
    EXPECT_EQ(view,
        (QJsonObject { { "terminal", "codex" }, { "live", false }, { "path", "" }, { "scrollback", text },
            { "busy", true }, { "shell", "tool" } }));
    m_terminals.prune([](const QString &, const QString &) { return false; });
    EXPECT_EQ(m_terminals.views(kKey, m_work.path()).size(), 1) << "prune leaves tool entries";
    m_terminals.closeAll(kKey);
    EXPECT_TRUE(m_terminals.views(kKey, m_work.path()).isEmpty());
}

TEST_F(AgentTerminalsTest, TerminalsCloseWhenTheyMayNotStay)
{
    ASSERT_TRUE(step(TerminalOp::run, "main", "true").ok());
    QTemporaryDir elsewhere;
    EXPECT_EQ(finish(m_terminals.handle(kKey, elsewhere.path(), TerminalStep { TerminalOp::read })).value(),
        u"No terminal is called main.");
    ASSERT_TRUE(step(TerminalOp::run, "main", "true").ok());
    m_terminals.prune([&](const QString &, const QString &directory) { return directory != m_work.path(); });
    EXPECT_TRUE(m_terminals.names(kKey).isEmpty());
    EXPECT_TRUE(waitUntil([&] { return eventNames().count(u"exit") == 2; }));
}

// One person's terminals under each shell the user may have, in a folder of their own.
class AgentTerminalsShellsTest : public ::testing::TestWithParam<const char *> {
protected:
    Result<QString> run(AgentTerminals &terminals, const QString &name, const QString &command)
    {
        return finish(terminals.handle(kKey, m_work.path(), TerminalStep { TerminalOp::run, name, command, 10s }));
    }
    QString finished(const QString &out, int status) const
    {
        return QStringLiteral("main finished in %1.\n%2\n[exit %3]").arg(m_work.path(), out).arg(status);
    }
    // A file named like a shell the integration cannot teach to report prompts; it would end at once.
    QString otherShell()
    {
        const auto path = m_work.filePath(QStringLiteral("fish"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\nexit 9\n");
        file.setPermissions(file.permissions() | QFile::ExeOwner);
        return path;
    }

    TempHome m_home;
    ScopedEnv m_tmp { "TMPDIR", m_home.path().toLocal8Bit() };
    QTemporaryDir m_work;
    ScopedEnv m_shell { "SHELL",
        QByteArray(GetParam()) == "other" ? otherShell().toLocal8Bit() : QByteArray(GetParam()) };
};

TEST_P(AgentTerminalsShellsTest, StepsFinishWithTheirStatus)
{
    AgentTerminals terminals;
    // The first command may show twice: typed before the shell's line editor took over.
    const auto first = run(terminals, "main", QStringLiteral("echo \"[$((6*7))]\"")).value();
    EXPECT_TRUE(first.startsWith(QStringLiteral("main finished in %1.\n").arg(m_work.path()))) << first.toStdString();
    EXPECT_TRUE(first.endsWith(QStringLiteral("\n[42]\n[exit 0]"))) << first.toStdString();
    EXPECT_EQ(run(terminals, "main", QStringLiteral("(exit 3)")).value(), finished("", 3));
}

TEST_P(AgentTerminalsShellsTest, NothingStartedInATerminalOutlivesItsCloseOrQuitting)
{
    const auto stubborn = kStubbornJob;
    auto terminals = std::make_unique<AgentTerminals>();
    const auto closedJob = printedPid(run(*terminals, "closed", stubborn).value());
    const auto quitJob = printedPid(run(*terminals, "main", stubborn).value());
    ASSERT_GT(closedJob, 0);
    ASSERT_GT(quitJob, 0);
    EXPECT_EQ(finish(terminals->handle(kKey, m_work.path(), TerminalStep { TerminalOp::close, "closed" })).value(),
        u"Closed closed.");
    EXPECT_TRUE(waitUntil([&] { return !processAlive(closedJob); }, 10000));
    EXPECT_TRUE(processAlive(quitJob));
    // Quitting: the web host closes every terminal, then the window and its host go.
    terminals->closeAll();
    terminals.reset();
    EXPECT_TRUE(waitUntil([&] { return !processAlive(quitJob); }));
}

INSTANTIATE_TEST_SUITE_P(Shells, AgentTerminalsShellsTest,
    ::testing::Values("/bin/bash", "/bin/zsh", "/bin/sh", "other"), [](const auto &info) {
        const auto name = QFileInfo(QString::fromUtf8(info.param)).fileName();
        return name.toStdString();
    });
} // namespace
