// The real client on a private display without a tray host: closing its window quits
// the whole process tree with code 0.
#include "config/preferences_store.h"
#include "e2e/client_process.h"
#include "e2e/devplatform_process.h"
#include "private_session.h"
#include "support/test_env.h"
#include "support/wait.h"
#include "x_window.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
// Every process below `root`, from /proc.
QList<qint64> descendantsOf(qint64 root)
{
    QList<qint64> found { root };
    for (qsizetype i = 0; i < found.size(); ++i) {
        for (const auto &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid ...": the name may hold blanks, so read after the last ')'.
            const auto text = stat.readAll();
            const auto fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.value(1).toLongLong() == found[i])
                found << entry.toLongLong();
        }
    }
    return found.mid(1);
}

bool alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const auto text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

TEST(QuitEndToEnd, ClosingTheWindowWithoutATrayExitsWithZeroAndLeavesNoProcess)
{
    if (!privateSession().hasDisplay())
        GTEST_SKIP() << "no private X display (Xvfb missing)";
    TempHome home;
    DevplatformProcess platform;
    ASSERT_TRUE(platform.started());
    // The first-run Copilot introduction is modal over the window and would hold its close.
    PreferencesStore store(home.preferencesPath());
    store.setBool(QStringLiteral("copilot.introduced"), true);
    ASSERT_TRUE(store.flush());
    ClientProcess client(platform.origin(), home.path());
    ASSERT_TRUE(platform.waitForRequest(QStringLiteral("GET /home")));
    QList<quint32> windows;
    ASSERT_TRUE(waitUntil([&] { return !(windows = visibleWindowsTitled(QStringLiteral("Olva"))).isEmpty(); }, 20000));
    const auto children = descendantsOf(client.process().processId());
    ASSERT_FALSE(children.isEmpty()) << "the web engine runs in helper processes";

    ASSERT_TRUE(requestWindowClose(windows.first()));
    ASSERT_TRUE(client.process().waitForFinished(20000));
    EXPECT_EQ(client.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.process().exitCode(), 0);
    EXPECT_TRUE(waitUntil([&] { return std::none_of(children.begin(), children.end(), alive); }, 5000));
}
} // namespace
