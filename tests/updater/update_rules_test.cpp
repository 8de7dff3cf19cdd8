// Version comparison, manifest reading, the user's texts, where a build is installed
// and the private download folder.
#include "support/test_env.h"
#include "updater/linux_folder_installer.h"
#include "updater/mac_bundle_installer.h"
#include "updater/update_folder.h"
#include "updater/update_manifest.h"
#include "updater/update_texts.h"
#include "updater/update_version.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
TEST(UpdateVersion, ComparesTheFirstThreePieces)
{
    struct Case {
        const char *candidate;
        const char *current;
        bool newer;
    };
    const Case cases[] = {
        { "1.2.10", "1.2.9", true },
        { "1.3", "1.2.9", true },
        { "1.2.3+45", "1.2.3", false },
        { "1.2.3.9", "1.2.3", false },
        { "2.x", "1.9.9", true },
        { "1.2.3", "1.2.3", false },
        { "1.2.4+1", "1.2.3+99", true },
        { "1.2", "1.2.0", false },
        { "1.10.0", "1.9.0", true },
        { "0.9.9", "1.0.0", false },
        { "abc", "0.0.1", false },
        { "1.2.3", "1.2.3-beta", true },
    };
    for (const auto &c : cases)
        EXPECT_EQ(isNewer(QString::fromLatin1(c.candidate), QString::fromLatin1(c.current)), c.newer)
            << c.candidate << " over " << c.current;
}

TEST(UpdateManifest, OffersOnlyACompleteNewerBuildOfThePlatform)
{
    struct Case {
        const char *name;
        const char *json;
        const char *platform;
        const char *offered; // file name, "" for nothing, "!" for an error
        qint64 bytes;
    };
    const Case cases[] = {
        { "newer build",
            R"({"version":"1.5.0","files":{"mac":{"name":"Olva-1.5.0.dmg","sha256":"ab","bytes":1000.7}}})", "mac",
            "Olva-1.5.0.dmg", 1000 },
        { "no bytes", R"({"version":"1.5.0","files":{"mac":{"name":"Olva.dmg","sha256":"ab"}}})", "mac", "Olva.dmg",
            0 },
        { "same version", R"({"version":"1.4.0","files":{"mac":{"name":"Olva.dmg","sha256":"ab"}}})", "mac", "", 0 },
        { "version not a string", R"({"version":2,"files":{"mac":{"name":"Olva.dmg","sha256":"ab"}}})", "mac", "", 0 },
        { "no sha256", R"({"version":"1.5.0","files":{"mac":{"name":"Olva.dmg"}}})", "mac", "", 0 },
        { "name with a slash", R"({"version":"1.5.0","files":{"mac":{"name":"../Olva.dmg","sha256":"ab"}}})", "mac", "",
            0 },
        { "name dot dot", R"({"version":"1.5.0","files":{"mac":{"name":"..","sha256":"ab"}}})", "mac", "", 0 },
        { "no files", R"({"version":"1.5.0"})", "mac", "", 0 },
        { "files not an object", R"({"version":"1.5.0","files":[1]})", "mac", "!", 0 },
        { "bytes not a number", R"({"version":"1.5.0","files":{"mac":{"name":"O.dmg","sha256":"ab","bytes":"9"}}})",
            "mac", "!", 0 },
        { "only the other platform", R"({"version":"1.5.0","files":{"mac":{"name":"O.dmg","sha256":"ab"}}})", "linux",
            "", 0 },
        { "linux entry",
            R"({"version":"1.5.0","files":{"mac":{"name":"O.dmg","sha256":"ab"},"linux":{"name":"olva.tar.gz","sha256":"cd"}}})",
            "linux", "olva.tar.gz", 0 },
    };
    for (const auto &c : cases) {
        const auto manifest = QJsonDocument::fromJson(c.json).object();
        const auto result = parseManifest(manifest, QStringLiteral("1.4.0"), QString::fromLatin1(c.platform));
        const QString offered = QString::fromLatin1(c.offered);
        if (offered == u"!") {
            EXPECT_FALSE(result.ok()) << c.name;
            continue;
        }
        ASSERT_TRUE(result.ok()) << c.name << ": " << result.error().toStdString();
        EXPECT_EQ((*result).has_value(), !offered.isEmpty()) << c.name;
        if (*result) {
            EXPECT_EQ((*result)->version, u"1.5.0") << c.name;
            EXPECT_EQ((*result)->file.name, offered) << c.name;
            EXPECT_EQ((*result)->file.bytes, c.bytes) << c.name;
        }
    }
}

TEST(UpdateTexts, StatusLineForEachStage)
{
    const auto v = std::optional<QString>(QStringLiteral("1.5.0"));
    struct Case {
        UpdateState state;
        const char *text;
    };
    const Case cases[] = {
        { { UpdateStage::idle }, "Olva 1.4.0 · up to date" },
        { { UpdateStage::checking }, "Olva 1.4.0 · checking for updates…" },
        { { UpdateStage::downloading, v, 0.426 }, "Olva 1.4.0 · downloading 1.5.0 (43%)" },
        { { UpdateStage::downloading, v, 0.005 }, "Olva 1.4.0 · downloading 1.5.0 (1%)" },
        { { UpdateStage::downloading, v, 0.004 }, "Olva 1.4.0 · downloading 1.5.0 (0%)" },
        { { UpdateStage::downloading, v, 0.125 }, "Olva 1.4.0 · downloading 1.5.0 (13%)" },
        { { UpdateStage::downloading, v, 1.0 }, "Olva 1.4.0 · downloading 1.5.0 (100%)" },
        { { UpdateStage::ready, v, 1 }, "Olva 1.4.0 · 1.5.0 is ready" },
        { { UpdateStage::installing, v }, "Olva 1.4.0 · installing 1.5.0…" },
        { { UpdateStage::failed, std::nullopt, 0, QStringLiteral("manifest 500") },
            "Olva 1.4.0 · couldn't check for updates" },
        { { UpdateStage::idle, v, 0, std::nullopt, true }, "Olva 1.4.0 · 1.5.0 is available" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(updateTexts::statusText(c.state, QStringLiteral("1.4.0")), QString::fromUtf8(c.text));
}

TEST(UpdateTexts, NoticesAndBanner)
{
    EXPECT_EQ(updateTexts::readyBanner(QStringLiteral("1.5.0")),
        u"Olva 1.5.0 is ready. It installs the next time Olva restarts.");
    EXPECT_EQ(updateTexts::readyNotice(QStringLiteral("1.5.0")).title, u"Olva 1.5.0 is ready");
    EXPECT_EQ(updateTexts::readyNotice(QStringLiteral("1.5.0")).body,
        u"It installs automatically the next time Olva restarts.");
    EXPECT_EQ(updateTexts::upToDateNotice(QStringLiteral("1.4.0")).body, u"You have Olva 1.4.0, the latest version.");
    EXPECT_EQ(updateTexts::checkFailedNotice().title, u"Couldn't check for updates");
}

TEST(UpdateInstall, FindsTheInstalledCopy)
{
    struct Case {
        const char *executable;
        std::optional<QString> bundle;
        std::optional<QString> folder;
    };
    const Case cases[] = {
        { "/Applications/Olva.app/Contents/MacOS/Olva", QStringLiteral("/Applications/Olva.app"), std::nullopt },
        { "/Users/a/x.app/Contents/Frameworks/Olva.app/Contents/MacOS/Olva",
            QStringLiteral("/Users/a/x.app/Contents/Frameworks/Olva.app"), std::nullopt },
        { "/opt/olva/bin/olva", std::nullopt, QStringLiteral("/opt/olva") },
        { "/home/a/olva-desktop-1.4.0/bin/olva", std::nullopt, QStringLiteral("/home/a/olva-desktop-1.4.0") },
        { "/opt/olva/olva", std::nullopt, std::nullopt },
        { "/bin/olva", std::nullopt, std::nullopt },
        { "/usr/bin/olva", std::nullopt, std::nullopt },
        { "/usr/local/bin/olva", std::nullopt, std::nullopt },
        { "/opt/bin/olva", std::nullopt, std::nullopt },
    };
    for (const auto &c : cases) {
        const auto path = QString::fromLatin1(c.executable);
        EXPECT_EQ(MacBundleInstaller::appBundle(path), c.bundle) << c.executable;
        EXPECT_EQ(LinuxFolderInstaller::installFolder(path), c.folder) << c.executable;
    }
    const MacBundleInstaller mac(QStringLiteral("/usr/local/bin/olva"), QDir::tempPath());
    EXPECT_EQ(mac.prepare(QStringLiteral("/t/Olva.dmg"), true).error(), u"Olva.app not found");
    const MacBundleInstaller bundled(QStringLiteral("/Applications/Olva.app/Contents/MacOS/Olva"), QDir::tempPath());
    EXPECT_EQ(bundled.prepare(QStringLiteral("/t/Olva.dmg"), false)->arguments,
        QStringList({ QStringLiteral("/t/Olva.dmg"), QStringLiteral("/Applications/Olva.app"), QStringLiteral("0") }));
}

TEST(UpdateInstall, ReplacesOnlyAFolderItMayWrite)
{
    QTemporaryDir root;
    const auto install = root.filePath(QStringLiteral("olva"));
    ASSERT_TRUE(QDir().mkpath(install + QStringLiteral("/bin")));
    const LinuxFolderInstaller own(install + QStringLiteral("/bin/olva"), root.path());
    EXPECT_TRUE(own.canInstallHere());
    EXPECT_EQ(own.prepare(QStringLiteral("/c/a.tar.gz"), true)->arguments,
        QStringList({ QStringLiteral("/c/a.tar.gz"), install, QStringLiteral("1") }));

    if (::geteuid() != 0) {
        EXPECT_FALSE(LinuxFolderInstaller(QStringLiteral("/usr/bin/olva"), root.path()).canInstallHere());
        ::chmod(QFile::encodeName(root.path()).constData(), 0500);
        EXPECT_FALSE(own.canInstallHere()) << "the folder's parent must take the swap";
        ::chmod(QFile::encodeName(root.path()).constData(), 0700);
    }
    QFile marker(install + QStringLiteral("/CMakeCache.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_FALSE(own.canInstallHere()) << "a build tree is not an installation";
    EXPECT_FALSE(own.prepare(QStringLiteral("/c/a.tar.gz"), true).ok());
}

TEST(UpdateFolder, PrivateToTheUser)
{
    QTemporaryDir base;
    const auto folder = privateUpdateFolder(base.path());
    ASSERT_TRUE(folder.ok()) << folder.error().toStdString();
    struct stat info { };
    ASSERT_EQ(::lstat(QFile::encodeName(*folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ::chmod(QFile::encodeName(*folder).constData(), 0777);
    ASSERT_TRUE(privateUpdateFolder(base.path()).ok());
    ::lstat(QFile::encodeName(*folder).constData(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "a widened folder is made private again";

    if (::geteuid() == 0) {
        QTemporaryDir foreign;
        ASSERT_TRUE(QDir(foreign.path()).mkdir(QStringLiteral("olva-update")));
        ASSERT_EQ(
            ::chown(QFile::encodeName(foreign.filePath(QStringLiteral("olva-update"))).constData(), 65534, 65534), 0);
        EXPECT_FALSE(privateUpdateFolder(foreign.path()).ok()) << "another user's folder is refused";
    }

    QTemporaryDir other;
    QTemporaryDir linked;
    ASSERT_TRUE(QFile::link(other.path(), linked.filePath(QStringLiteral("olva-update"))));
    const auto refused = privateUpdateFolder(linked.path());
    EXPECT_FALSE(refused.ok()) << "a planted link is never followed";
}
} // namespace
