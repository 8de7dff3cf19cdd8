#include "computer/shell_identity.h"
#include "computer/shell_integration.h"
#include "computer/shell_launch.h"

#include "support/test_env.h"
#include "terminal_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QProcessEnvironment environment(std::initializer_list<std::pair<const char *, const char *>> entries)
{
    QProcessEnvironment env;
    for (const auto &[name, value] : entries)
        env.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    return env;
}

TEST(ShellLaunch, ChoosesTheShellAndItsArguments)
{
    // A shell the integration cannot teach to report prompts.
    QTemporaryDir other;
    const auto fish = other.filePath(QStringLiteral("fish"));
    QFile(fish).open(QIODevice::WriteOnly);
    const struct {
        const char *name;
        QProcessEnvironment env;
        QString program;
        QStringList arguments;
    } cases[] = {
        {"SHELL names bash", environment({{"SHELL", "/bin/bash"}}), "/bin/bash", {"--rcfile", "/i/bashrc", "-i"}},
        {"SHELL names sh", environment({{"SHELL", "/bin/sh"}}), "/bin/sh", {"-l", "-i"}},
        {"no SHELL", environment({}), "/bin/zsh", {"-l", "-i"}},
        {"SHELL names no file", environment({{"SHELL", "/nonexistent/fish"}}), "/bin/zsh", {"-l", "-i"}},
        {"SHELL names a shell without integration", environment({{"SHELL", fish.toUtf8().constData()}}), "/bin/bash",
         {"--rcfile", "/i/bashrc", "-i"}},
    };
    for (const auto &c : cases) {
        const auto launch = shellLaunch(c.env, QStringLiteral("/i"));
        ASSERT_TRUE(launch.ok()) << c.name;
        EXPECT_EQ(launch->program, c.program) << c.name;
        EXPECT_EQ(launch->arguments, c.arguments) << c.name;
    }
}

TEST(ShellLaunch, PreparesTheTerminalEnvironment)
{
    const auto launch = shellLaunch(environment({{"SHELL", "/bin/zsh"}, {"HOME", "/home/ada"}, {"TERM_SESSION_ID", "x"}}),
                                    QStringLiteral("/i"));
    ASSERT_TRUE(launch.ok());
    const auto &env = launch->environment;
    EXPECT_EQ(env.value("TERM"), u"xterm-256color");
    EXPECT_EQ(env.value("COLORTERM"), u"truecolor");
    EXPECT_EQ(env.value("TERM_PROGRAM"), u"Olva");
    EXPECT_EQ(env.value("LANG"), u"C.UTF-8");
    EXPECT_FALSE(env.contains("TERM_SESSION_ID"));
    EXPECT_EQ(env.value("OLVA_USER_ZDOTDIR"), u"/home/ada");
    EXPECT_EQ(env.value("ZDOTDIR"), u"/i/zsh");

    const auto own = shellLaunch(environment({{"SHELL", "/bin/zsh"}, {"ZDOTDIR", "/z"}, {"LANG", "de_DE.UTF-8"}}),
                                 QStringLiteral("/i"));
    EXPECT_EQ(own->environment.value("OLVA_USER_ZDOTDIR"), u"/z");
    EXPECT_EQ(own->environment.value("LANG"), u"de_DE.UTF-8");
}

TEST(ShellLaunch, PointsShAtItsStartupFileAfterTheUsersOwn)
{
    const auto own = shellLaunch(environment({{"SHELL", "/bin/sh"}, {"ENV", "/home/ada/.shrc"}}), QStringLiteral("/i"));
    ASSERT_TRUE(own.ok());
    EXPECT_EQ(own->environment.value("ENV"), u"/i/shrc");
    EXPECT_EQ(own->environment.value("OLVA_USER_ENV"), u"/home/ada/.shrc");
    const auto none = shellLaunch(environment({{"SHELL", "/bin/sh"}}), QStringLiteral("/i"));
    EXPECT_EQ(none->environment.value("ENV"), u"/i/shrc");
    EXPECT_EQ(none->environment.value("OLVA_USER_ENV", "unset"), u"");
}

TEST(ShellIntegration, WritesItsStartupFilesAgainWhenRemoved)
{
    TempHome home;
    ScopedEnv tmp("TMPDIR", home.path().toLocal8Bit());
    const auto first = ShellIntegration::directory();
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(QDir(*first).removeRecursively());
    const auto directory = ShellIntegration::directory();
    ASSERT_TRUE(directory.ok());
    EXPECT_NE(*directory, *first);
    EXPECT_EQ(*ShellIntegration::directory(), *directory);
    EXPECT_TRUE(directory->startsWith(home.path()));
    EXPECT_TRUE(QFileInfo(*directory).fileName().startsWith(u"olva-shell"));
    EXPECT_EQ(QFileInfo(*directory).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup), 0);
    const auto files = ShellIntegration::files(*directory);
    ASSERT_EQ(files.size(), 6);
    for (const auto &[name, text] : files) {
        QFile file(*directory + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        EXPECT_EQ(QString::fromUtf8(file.readAll()), text) << qPrintable(name);
    }
    const auto zlogin = files[3].second;
    EXPECT_EQ(zlogin, QStringLiteral("ZDOTDIR=\"$OLVA_USER_ZDOTDIR\"; [ -r \"$ZDOTDIR/.zlogin\" ] && . "
                                     "\"$ZDOTDIR/.zlogin\"; OLVA_USER_ZDOTDIR=\"$ZDOTDIR\"; ZDOTDIR=\"")
                      + *directory + QStringLiteral("/zsh\"\nZDOTDIR=\"$OLVA_USER_ZDOTDIR\"\n"));
}

TEST(ShellIntegration, QuotesForThePosixShell)
{
    EXPECT_EQ(ShellIntegration::quote(QStringLiteral("/tmp/it's")), QStringLiteral(R"('/tmp/it'\''s')"));
}

TEST(ShellIdentity, CleansUserAndHost)
{
    const struct {
        const char *name;
        QProcessEnvironment env;
        QString host;
        QJsonObject identity;
    } cases[] = {
        {"from USER", environment({{"USER", "ada l!"}, {"SHELL", "/usr/bin/fish"}}), "box.local",
         {{"user", "adal"}, {"host", "box"}, {"shell", "fish"}}},
        {"from USERNAME", environment({{"USERNAME", "bo"}}), "h_1-x", {{"user", "bo"}, {"host", "h_1-x"}, {"shell", "zsh"}}},
        {"nobody known", environment({}), "", {{"user", "you"}, {"host", ""}, {"shell", "zsh"}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shellIdentity(c.env, c.host), c.identity) << c.name;
}
} // namespace
