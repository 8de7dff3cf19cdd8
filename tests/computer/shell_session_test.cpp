#include "computer/shell_integration.h"
#include "computer/shell_session.h"

#include "support/test_env.h"
#include "support/wait.h"
#include "terminal_test_support.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
struct ShellCase {
    const char *name;
    const char *path;
    bool marks;          // the integration reports prompts and directories
    bool busyWhenTyped;  // a typed carriage return turns the session busy at once
};

const ShellCase kShells[] = {
    {"zsh", "/bin/zsh", true, false},
    {"bash", "/bin/bash", true, true},
    {"sh", "/bin/sh", true, true},
};

// Descriptors this process holds without close-on-exec, as the web engine's own are:
// no shell may receive them.
class InheritableDescriptors final {
public:
    InheritableDescriptors()
    {
        m_numbers[0] = ::open("/proc/self/exe", O_RDONLY);
        if (::pipe(m_numbers + 1) != 0)
            m_numbers[1] = m_numbers[2] = -1;
    }
    ~InheritableDescriptors()
    {
        for (const int number : m_numbers) {
            if (number >= 0)
                ::close(number);
        }
    }
    InheritableDescriptors(const InheritableDescriptors &) = delete;
    InheritableDescriptors &operator=(const InheritableDescriptors &) = delete;

    bool held() const { return m_numbers[0] > 2 && m_numbers[1] > 2 && m_numbers[2] > 2; }

private:
    int m_numbers[3] = {-1, -1, -1};
};

struct Prompt {
    std::optional<qint64> status;
    QString directory;
};

class ShellSessionTest : public ::testing::TestWithParam<ShellCase> {
protected:
    void SetUp() override
    {
        m_descriptorsBefore = openDescriptorCount();
        auto started = ShellSession::start(m_work.path(), 100, 30);
        ASSERT_TRUE(started.ok());
        m_session = std::move(started).value();
        connect();
        // The first prompt; sh shows one without a mark.
        ASSERT_TRUE(waitUntil([&] { return (!GetParam().marks || !m_prompts.isEmpty()) && promptDrawn(m_output); }, 10000));
    }

    void connect()
    {
        auto *session = m_session.get();
        QObject::connect(session, &ShellSession::output, session, [this](const QString &text) { m_output += text; });
        QObject::connect(session, &ShellSession::becameBusy, session, [this] { ++m_busyCount; });
        QObject::connect(session, &ShellSession::promptShown, session,
                         [this](std::optional<qint64> status, const QString &dir) { m_prompts.append({status, dir}); });
        QObject::connect(session, &ShellSession::exited, session, [this](int code) { m_exitCode = code; });
    }

    bool waitForOutput(const QString &text, int ms = 5000)
    {
        return waitUntil([&] { return m_output.contains(text); }, ms);
    }
    bool waitForPrompts(qsizetype count, int ms = 5000)
    {
        return waitUntil([&] { return m_prompts.size() >= count; }, ms);
    }

    // The shell is gone, reaped, and left no descriptor behind.
    void expectCleanExit(qint64 pid)
    {
        EXPECT_TRUE(m_session->hasExited());
        EXPECT_EQ(m_session->processId(), -1);
        EXPECT_EQ(waitpid(pid_t(pid), nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
        EXPECT_EQ(openDescriptorCount(), m_descriptorsBefore);
    }

    // Starts a background job that ignores hang-ups and returns its process id.
    qint64 startStubbornJob()
    {
        const auto before = m_prompts.size();
        m_session->send(kStubbornJob);
        // Back at the prompt, with the job asleep.
        waitUntil([&] {
            const auto pid = printedPid(m_output);
            return pid > 0 && processName(pid) == u"sleep" && waitsInSleepCall(pid) && m_prompts.size() > before
                && promptDrawn(m_output);
        });
        return printedPid(m_output);
    }

    InheritableDescriptors m_inheritable;
    TempHome m_home;
    ScopedEnv m_tmp{"TMPDIR", m_home.path().toLocal8Bit()};
    ScopedEnv m_shell{"SHELL", GetParam().path};
    QTemporaryDir m_work;
    qsizetype m_descriptorsBefore = 0;
    std::unique_ptr<ShellSession> m_session;
    QString m_output;
    int m_busyCount = 0;
    QList<Prompt> m_prompts;
    std::optional<int> m_exitCode;
};

TEST_P(ShellSessionTest, RunsACommandAndReportsItsStatus)
{
    EXPECT_FALSE(m_session->isBusy());
    ASSERT_TRUE(m_session->send(QStringLiteral("echo \"[$((6*7))]\"")).ok());
    EXPECT_TRUE(m_session->isBusy());
    EXPECT_EQ(m_busyCount, 1);
    EXPECT_TRUE(waitForOutput(QStringLiteral("[42]")));
    if (!GetParam().marks)
        return;
    ASSERT_TRUE(waitForPrompts(2));
    EXPECT_EQ(m_prompts.last().status, 0);
    EXPECT_FALSE(m_session->isBusy());
    m_session->send(QStringLiteral("(exit 3)"));
    ASSERT_TRUE(waitForPrompts(3));
    EXPECT_EQ(m_prompts.last().status, 3);
}

TEST_P(ShellSessionTest, ReportsTheWorkingDirectory)
{
    if (!GetParam().marks)
        GTEST_SKIP() << "no integration for this shell";
    EXPECT_EQ(m_prompts.first().directory, m_work.path());
    ASSERT_TRUE(QDir(m_work.path()).mkdir(QStringLiteral("a b ü")));
    m_session->send(QStringLiteral("cd 'a b ü'"));
    ASSERT_TRUE(waitForPrompts(2));
    EXPECT_EQ(m_prompts.last().directory, m_work.path() + QStringLiteral("/a b ü"));
}

TEST_P(ShellSessionTest, DecodesAPercentEscapedDirectoryReport)
{
    const auto before = m_prompts.size();
    m_session->send(QStringLiteral(R"(printf '\033]7;file://h/x%%20y\007\033]133;D;0\007')"));
    ASSERT_TRUE(waitForPrompts(before + 1));
    EXPECT_EQ(m_prompts[before].directory, QStringLiteral("/x y"));
}

TEST_P(ShellSessionTest, TypedReturnTurnsBusyUnlessTheShellReportsStarts)
{
    m_session->write(QStringLiteral("true"));
    EXPECT_FALSE(m_session->isBusy());
    m_session->write(QStringLiteral("\r"));
    EXPECT_EQ(m_session->isBusy(), GetParam().busyWhenTyped);
    if (!GetParam().marks)
        return;
    ASSERT_TRUE(waitForPrompts(2));
    EXPECT_EQ(m_busyCount, 1);
    EXPECT_FALSE(m_session->isBusy());
}

TEST_P(ShellSessionTest, InterruptStopsTheRunningCommand)
{
    // Printed by the process that becomes the sleep, so it is in the foreground by then.
    m_session->send(QStringLiteral("sh -c 'echo \"[$((40+2))]\"; exec sleep 30'"));
    ASSERT_TRUE(waitForOutput(QStringLiteral("[42]")));
    m_session->interrupt();
    if (GetParam().marks) {
        ASSERT_TRUE(waitForPrompts(2));
        EXPECT_EQ(m_prompts.last().status, 130);
    }
    m_session->send(QStringLiteral("echo \"[$((50+5))]\""));
    EXPECT_TRUE(waitForOutput(QStringLiteral("[55]")));
}

TEST_P(ShellSessionTest, ExitEndsTheSessionWithItsStatus)
{
    const auto pid = m_session->processId();
    m_session->send(QStringLiteral("exit 3"));
    ASSERT_TRUE(waitUntil([&] { return m_exitCode.has_value(); }));
    EXPECT_EQ(*m_exitCode, 3);
    EXPECT_FALSE(m_session->isBusy());
    expectCleanExit(pid);
    m_session->send(QStringLiteral("echo never"));
    m_session->close();
}

TEST_P(ShellSessionTest, CloseHangsUpTheShell)
{
    const auto pid = m_session->processId();
    QElapsedTimer clock;
    clock.start();
    m_session->close();
    ASSERT_TRUE(waitUntil([&] { return m_exitCode.has_value(); }));
    EXPECT_LT(clock.elapsed(), ShellSession::kCloseGrace.count());
    expectCleanExit(pid);
}

TEST_P(ShellSessionTest, CloseKillsAShellThatIgnoresHangUp)
{
    const auto pid = m_session->processId();
    m_session->send(QStringLiteral("trap '' HUP; echo \"[$((30+3))]\""));
    ASSERT_TRUE(waitForOutput(QStringLiteral("[33]")));
    QElapsedTimer clock;
    clock.start();
    m_session->close();
    ASSERT_TRUE(waitUntil([&] { return m_exitCode.has_value(); }, 5000));
    EXPECT_GE(clock.elapsed(), ShellSession::kCloseGrace.count() - 50);
    EXPECT_EQ(*m_exitCode, -SIGKILL);
    expectCleanExit(pid);
}

TEST_P(ShellSessionTest, ShellsAndCommandsHoldOnlyTheTerminal)
{
    ASSERT_TRUE(m_inheritable.held());
    const auto job = startStubbornJob();
    ASSERT_GT(job, 0);
    EXPECT_EQ(descriptorsOf(job), (QList<int> { 0, 1, 2 })) << describeDescriptors(job);
    const auto shell = m_session->processId();
    for (const int number : descriptorsOf(shell)) {
        const auto target = QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/%2").arg(shell).arg(number));
        // The terminal, /dev/tty or /dev/null; never a pipe, socket or file of this process.
        EXPECT_TRUE(target.startsWith(u"/dev/")) << number << " " << target.toStdString();
    }
}

TEST_P(ShellSessionTest, CloseEndsEverythingStartedInTheTerminal)
{
    const auto job = startStubbornJob();
    ASSERT_GT(job, 0);
    bool closed = false;
    QObject::connect(m_session.get(), &ShellSession::closed, m_session.get(), [&] { closed = true; });
    m_session->close();
    ASSERT_TRUE(waitUntil([&] { return closed; }, 10000));
    EXPECT_TRUE(m_exitCode.has_value());
    EXPECT_TRUE(waitUntil([&] { return !processAlive(job); }));
}

TEST_P(ShellSessionTest, ClosingAfterTheShellExitedEndsWhatItLeftRunning)
{
    const auto job = startStubbornJob();
    ASSERT_GT(job, 0);
    m_session->send(QStringLiteral("kill -KILL $$"));
    ASSERT_TRUE(waitUntil([&] { return m_exitCode.has_value(); }));
    EXPECT_TRUE(processAlive(job));
    bool closed = false;
    QObject::connect(m_session.get(), &ShellSession::closed, m_session.get(), [&] { closed = true; });
    m_session->close();
    ASSERT_TRUE(waitUntil([&] { return closed; }, 10000));
    EXPECT_TRUE(waitUntil([&] { return !processAlive(job); }));
}

// What quitting does to a terminal that is still open.
TEST_P(ShellSessionTest, DestroyingTheSessionEndsEverythingStartedInIt)
{
    const auto job = startStubbornJob();
    ASSERT_GT(job, 0);
    const auto shell = m_session->processId();
    m_session.reset();
    EXPECT_TRUE(waitUntil([&] { return !processAlive(job) && !processAlive(shell); }));
}

INSTANTIATE_TEST_SUITE_P(Shells, ShellSessionTest, ::testing::ValuesIn(kShells),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ShellSession, MultiLineCommandRunsFromOneRunFile)
{
    TempHome home;
    ScopedEnv tmp("TMPDIR", home.path().toLocal8Bit());
    ScopedEnv shell("SHELL", "/bin/bash");
    QTemporaryDir work;
    auto session = std::move(ShellSession::start(work.path(), 100, 30)).value();
    QString output;
    QObject::connect(session.get(), &ShellSession::output, session.get(), [&](const QString &text) { output += text; });
    const QDir integration(*ShellIntegration::directory());
    const auto runFiles = [&] { return integration.entryList({QStringLiteral("run-*.sh")}, QDir::Files).size(); };
    const auto before = runFiles();
    session->send(QStringLiteral("echo \"[$((1+1))]\"\necho \"[$((2+2))]\""));
    EXPECT_EQ(runFiles(), before + 1);
    EXPECT_TRUE(waitUntil([&] { return output.contains(u"[2]") && output.contains(u"[4]"); }));
    EXPECT_TRUE(output.contains(QStringLiteral(" . '") + integration.path() + QStringLiteral("/run-")));
}
} // namespace
