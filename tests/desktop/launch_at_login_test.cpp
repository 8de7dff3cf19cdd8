#include "desktop/launch_at_login.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
const QString kAppId = QStringLiteral("ai.olva.desktop");
const QString kExecutable = QStringLiteral("/opt/olva/olva");

struct LoginFixture : testing::Test {
    TempHome home;
    LaunchAtLogin login { kAppId, kExecutable };
    QString entryPath() const { return home.configHome() + QStringLiteral("/autostart/ai.olva.desktop.desktop"); }
};

TEST_F(LoginFixture, OnWritesTheAutostartEntryAndOffRemovesIt)
{
    EXPECT_FALSE(login.isEnabled());
    ASSERT_TRUE(login.set(true).ok());
    EXPECT_TRUE(login.isEnabled());
    QFile entry(entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("\nExec=\"/opt/olva/olva\" --background\n"));
    ASSERT_TRUE(login.set(false).ok());
    EXPECT_FALSE(login.isEnabled());
    EXPECT_FALSE(QFile::exists(entryPath()));
    EXPECT_TRUE(login.set(false).ok());
}

TEST_F(LoginFixture, WithoutAnAbsoluteHomeNothingIsWritten)
{
    struct Case {
        const char *name;
        QByteArray home;
        QByteArray configHome;
    };
    const Case cases[] = {
        { "relative home, no config home", "relative/home", "" },
        { "unset home, relative config home", "", "relative/config" },
    };
    const auto before = QDir::currentPath();
    QDir::setCurrent(home.path());
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        qputenv("HOME", row.home);
        qputenv("XDG_CONFIG_HOME", row.configHome);
        EXPECT_FALSE(login.set(true).ok());
        EXPECT_FALSE(login.isEnabled());
    }
    QDir::setCurrent(before);
    const QStringList untouched { QStringLiteral("cache"), QStringLiteral("config"), QStringLiteral("data"),
        QStringLiteral("runtime") };
    EXPECT_EQ(
        QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden, QDir::Name), untouched);
}

TEST_F(LoginFixture, ConfigHomeFallsBackToDotConfigInHome)
{
    qunsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(login.set(true).ok());
    EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("/.config/autostart/ai.olva.desktop.desktop")));
}
} // namespace
