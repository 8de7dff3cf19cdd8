#include "config/preferences_store.h"
#include "support/test_env.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// Takes away, for this thread, root's right to ignore file modes, so that a mode-000
// file or a read-only folder stops this process as it stops a user.
class WithoutFileModeOverride final {
public:
    WithoutFileModeOverride()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, m_saved, sizeof reduced);
        for (const int capability : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER })
            reduced[capability / 32].effective &= ~(1u << (capability % 32));
        m_active = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutFileModeOverride()
    {
        if (m_active)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutFileModeOverride(const WithoutFileModeOverride &) = delete;
    WithoutFileModeOverride &operator=(const WithoutFileModeOverride &) = delete;

private:
    __user_cap_header_struct m_header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct m_saved[2] {};
    bool m_active = false;
};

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

TEST(PreferencesStore, AFileThatCannotBeOpenedIsKeptAsideNotOverwritten)
{
    const struct {
        const char *name;
        void (*place)(const QString &path);
        bool (*intact)(const QString &aside);
    } cases[] = {
        { "mode 000",
            [](const QString &path) {
                writeAll(path, R"({"desktop.w": 900})");
                QFile::setPermissions(path, {});
            },
            [](const QString &aside) { return readAll(aside) == R"({"desktop.w": 900})" && modeOf(aside) == 0; } },
        { "a folder in its place",
            [](const QString &path) {
                QDir().mkpath(path);
                writeAll(path + "/inside", "kept");
            },
            [](const QString &aside) { return readAll(aside + "/inside") == "kept"; } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        c.place(home.preferencesPath());
        QString aside;
        {
            WithoutFileModeOverride asAUser;
            PreferencesStore store(home.preferencesPath());
            EXPECT_TRUE(store.keys().isEmpty());
            store.setBool("desktop.floatingPet", true);
            ASSERT_TRUE(store.flush());
            aside = store.keptAsidePath();
        }
        ASSERT_TRUE(aside.startsWith(home.preferencesPath() + ".unreadable-")) << aside.toStdString();
        EXPECT_TRUE(c.intact(aside));
        EXPECT_TRUE(readAll(home.preferencesPath()).contains("floatingPet"));
    }
}

TEST(PreferencesStore, AnUnreadableFileThatCannotBeMovedIsNeverWrittenOver)
{
    TempHome home;
    writeAll(home.preferencesPath(), R"({"desktop.w": 900})");
    QFile::setPermissions(home.preferencesPath(), {});
    const auto folder = QFileInfo(home.preferencesPath()).path();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    QString aside;
    {
        WithoutFileModeOverride asAUser;
        PreferencesStore store(home.preferencesPath());
        EXPECT_TRUE(store.keptAsidePath().isEmpty());
        store.setBool("desktop.floatingPet", true);
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(modeOf(home.preferencesPath()), 0) << "still the file that was there";
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(store.flush()) << "moved aside once it can be";
        aside = store.keptAsidePath();
    }
    EXPECT_EQ(readAll(aside), R"({"desktop.w": 900})");
    EXPECT_EQ(PreferencesStore(home.preferencesPath()).boolValue("desktop.floatingPet"), true);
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
