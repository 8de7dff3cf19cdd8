// The real client installed in a folder of its own finds a newer archive on the stand-in
// site, downloads it, and on quitting (automatic updates on) is replaced in place; a
// broken archive leaves the installed client as it was.
#include "e2e/client_process.h"
#include "e2e/devplatform_process.h"
#include "support/test_env.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <utime.h>

namespace {
const QString kArchive = QStringLiteral("olva-desktop-99.0.0-linux-x86_64.tar.gz");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LinuxInstall : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(install() + QStringLiteral("/bin")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(OLVA_TEST_BIN_DIR "/olva"), client()));
        m_original = readFile(client());
    }

    QString install() const { return m_dir.filePath(QStringLiteral("olva")); }
    QString client() const { return install() + QStringLiteral("/bin/olva"); }
    QString builds() const { return m_dir.filePath(QStringLiteral("builds")); }

    // A newer build whose client only notes that it ran.
    void packNewerBuild()
    {
        const auto top = m_dir.filePath(QStringLiteral("pack/olva-desktop-99.0.0"));
        ASSERT_TRUE(QDir().mkpath(top + QStringLiteral("/bin")));
        QFile next(top + QStringLiteral("/bin/olva"));
        ASSERT_TRUE(next.open(QIODevice::WriteOnly));
        next.write("#!/bin/sh\n# olva 99.0.0\n");
        next.close();
        next.setPermissions(next.permissions() | QFileDevice::ExeOwner);
        QDir().mkpath(builds());
        QProcess tar;
        tar.start(QStringLiteral("tar"),
            { QStringLiteral("-czf"), builds() + u'/' + kArchive, QStringLiteral("-C"),
                m_dir.filePath(QStringLiteral("pack")), QStringLiteral("olva-desktop-99.0.0") });
        ASSERT_TRUE(tar.waitForFinished(10000));
        ASSERT_EQ(tar.exitCode(), 0);
    }

    // Runs the installed client until it holds the verified download, then quits it.
    void runUntilHeldThenQuit()
    {
        DevplatformProcess platform(0, { QStringLiteral("--update-builds"), builds() });
        ASSERT_TRUE(platform.started());
        const auto held = m_home.path() + QStringLiteral("/cache/Olva/olva-update/") + kArchive;
        ClientProcess running(platform.origin(), m_home.path(), {}, client());
        ASSERT_TRUE(platform.waitForRequest(QStringLiteral("GET /downloads/app/") + kArchive, 60000));
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(held); }, 20000));
        ASSERT_TRUE(running.stop(20000));
        EXPECT_EQ(running.process().exitCode(), 0);
    }

    // Outlives the client: the install script reads the download after the client quit.
    TempHome m_home;
    QTemporaryDir m_dir;
    QByteArray m_original;
};

TEST_F(LinuxInstall, QuittingInstallsTheHeldBuildInPlace)
{
    packNewerBuild();
    runUntilHeldThenQuit();
    EXPECT_TRUE(waitUntil([&] { return readFile(client()).contains("olva 99.0.0"); }, 20000));
    EXPECT_FALSE(QFile::exists(install() + QStringLiteral(".old")));
    EXPECT_FALSE(QFile::exists(install() + QStringLiteral(".update")));
}

TEST_F(LinuxInstall, ABrokenArchiveLeavesTheInstalledClient)
{
    QDir().mkpath(builds());
    QFile broken(builds() + u'/' + kArchive);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(8192, 'x'));
    broken.close();
    // The script unpacks beside the install folder: its folder's time tells it has run.
    const struct utimbuf longAgo {
        1000, 1000
    };
    ASSERT_EQ(::utime(QFile::encodeName(m_dir.path()).constData(), &longAgo), 0);
    runUntilHeldThenQuit();
    EXPECT_TRUE(waitUntil([&] { return QFileInfo(m_dir.path()).lastModified().toSecsSinceEpoch() > 1000; }, 20000));
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(install() + QStringLiteral(".unpack")); }, 20000));
    EXPECT_EQ(readFile(client()), m_original);
    EXPECT_FALSE(QFile::exists(install() + QStringLiteral(".old")));
}
} // namespace
