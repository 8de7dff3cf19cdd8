#include "config/preferences_store.h"

#include "support/test_env.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(PreferencesStore, DefaultPathFollowsXdgConfigHome)
{
    TempHome home;
    EXPECT_EQ(PreferencesStore::defaultPath(), home.preferencesPath());
}

TEST(PreferencesStore, ValuesSurviveARestart)
{
    TempHome home;
    {
        PreferencesStore store(home.preferencesPath());
        store.setBool("a.flag", false);
        store.setDouble("a.width", 1000.5);
        store.setInt("a.started", 1765000000123);
        store.setString("a.text", "héllo \"quoted\"");
        store.setStringList("a.list", {"x", "", "z"});
    }
    PreferencesStore store(home.preferencesPath());
    EXPECT_EQ(store.boolValue("a.flag"), false);
    EXPECT_EQ(store.doubleValue("a.width"), 1000.5);
    EXPECT_EQ(store.intValue("a.started"), 1765000000123);
    EXPECT_EQ(store.stringValue("a.text"), QStringLiteral("héllo \"quoted\""));
    EXPECT_EQ(store.stringListValue("a.list"), (QStringList{"x", "", "z"}));
}

TEST(PreferencesStore, WritesReachDiskWithoutAnExplicitFlush)
{
    TempHome home;
    PreferencesStore store(home.preferencesPath());
    store.setBool("desktop.background", false);
    store.setBool("desktop.autoUpdate", false);
    EXPECT_FALSE(QFile::exists(home.preferencesPath())) << "writes are coalesced, not immediate";
    ASSERT_TRUE(waitUntil([&] { return readAll(home.preferencesPath()).contains("autoUpdate"); }, 3000));
    PreferencesStore reread(home.preferencesPath());
    EXPECT_EQ(reread.boolValue("desktop.background"), false);
}

TEST(PreferencesStore, FileAndFolderAreOwnerOnly)
{
    TempHome home;
    PreferencesStore store(home.preferencesPath());
    store.setString("olva.handoff.verifier", "secret");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(modeOf(home.preferencesPath()), 0600);
    EXPECT_EQ(modeOf(QFileInfo(home.preferencesPath()).path()), 0700);
}

TEST(PreferencesStore, UnreadableFileIsKeptAsideAndStoreStartsEmpty)
{
    TempHome home;
    writeAll(home.preferencesPath(), "{ not json");
    PreferencesStore store(home.preferencesPath());
    EXPECT_TRUE(store.keys().isEmpty());
    ASSERT_FALSE(store.keptAsidePath().isEmpty());
    EXPECT_EQ(readAll(store.keptAsidePath()), QByteArray("{ not json"));
    store.setBool("desktop.floatingPet", true);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readAll(store.keptAsidePath()), QByteArray("{ not json"));
}

TEST(PreferencesStore, ValuesOfAnotherTypeCountAsAbsent)
{
    TempHome home;
    writeAll(home.preferencesPath(),
             R"({"k.bool": "true", "k.list": ["a", 1], "k.int": 1.5, "k.nested": {"a": 1}, "k.ok": true})");
    PreferencesStore store(home.preferencesPath());
    EXPECT_EQ(store.boolValue("k.bool"), std::nullopt);
    EXPECT_EQ(store.stringListValue("k.list"), std::nullopt);
    EXPECT_EQ(store.intValue("k.int"), std::nullopt);
    EXPECT_FALSE(store.contains("k.nested"));
    EXPECT_EQ(store.boolValue("k.ok"), true);
}

TEST(PreferencesStore, RemoveDeletesTheKeyAndNotifies)
{
    TempHome home;
    PreferencesStore store(home.preferencesPath());
    store.setString("x.y", "v");
    QStringList changed;
    QObject::connect(&store, &PreferencesStore::changed, &store, [&](const QString &key) { changed << key; });
    store.remove("x.y");
    store.remove("x.y");
    EXPECT_FALSE(store.contains("x.y"));
    EXPECT_EQ(changed, QStringList{"x.y"});
}
} // namespace
