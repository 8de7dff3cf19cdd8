// The install scripts run for real under sh: the macOS one with stand-ins for hdiutil,
// ditto, xattr, codesign and open (a folder stands for the disk image), the Linux one
// with the system's tar. Every failure must leave the installed copy as it was.
#include "support/wait.h"
#include "updater/apply_script.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
void writeFile(const QString &path, const QByteArray &content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stand-ins for the tools the scripts call; each leaves a trace in $TRACE.
const char *const kStandIns[][2] = {
    { "hdiutil", R"sh(#!/bin/sh
case "$1" in
attach)
  while [ $# -gt 1 ]; do [ "$1" = -mountpoint ] && MNT=$2; shift; done
  [ -e "$1/fail-mount" ] && exit 1
  cp -R "$1"/. "$MNT"/ ;;
detach) rm -rf "$2"/* ;;
esac
)sh" },
    { "ditto", "#!/bin/sh\ncp -R \"$1\" \"$2\"\n" },
    { "xattr", "#!/bin/sh\necho \"xattr $*\" >> \"$TRACE\"\n" },
    { "codesign", R"sh(#!/bin/sh
if [ "$1" = --verify ]; then [ ! -e "$4/Contents/bad-signature" ]; exit $?; fi
[ "$1" = -dv ] && [ -e "$2/Contents/team" ] && echo "TeamIdentifier=$(cat "$2/Contents/team")" >&2
exit 0
)sh" },
    { "open", "#!/bin/sh\necho \"open $*\" >> \"$TRACE\"\n" },
    // The second rename of the swap fails when asked to.
    { "mv", "#!/bin/sh\ncase \"$1\" in *.update) [ -n \"$FAIL_STAGE_MOVE\" ] && exit 1;; esac\nexec /bin/mv \"$@\"\n" },
};

class ApplyScript : public testing::Test {
protected:
    void SetUp() override
    {
        for (const auto &[name, text] : kStandIns)
            writeFile(bin() + u'/' + QString::fromLatin1(name), text, true);
    }

    QString bin() const { return m_dir.filePath(QStringLiteral("bin")); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString trace() const { return QString::fromUtf8(readFile(path(QStringLiteral("trace")))); }

    // Runs `script` for a process that has ended; the exit code.
    int run(const QString &script, const QStringList &arguments, bool failStageMove = false)
    {
        writeFile(path(QStringLiteral("apply.sh")), script.toUtf8());
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin() + u':' + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("TRACE"), path(QStringLiteral("trace")));
        if (failStageMove)
            env.insert(QStringLiteral("FAIL_STAGE_MOVE"), QStringLiteral("1"));
        QProcess sh;
        sh.setProcessEnvironment(env);
        sh.start(QStringLiteral("/bin/sh"),
            QStringList { path(QStringLiteral("apply.sh")), QStringLiteral("2147483646") } + arguments);
        EXPECT_TRUE(sh.waitForFinished(30000));
        return sh.exitCode();
    }

    QTemporaryDir m_dir;
};

// An installed bundle, and an image that holds a newer one (changed as each case says).
class MacApplyScript : public ApplyScript {
public:
    void SetUp() override
    {
        ApplyScript::SetUp();
        writeFile(app() + QStringLiteral("/Contents/version"), "old");
        writeFile(app() + QStringLiteral("/Contents/team"), "TEAM1");
        writeFile(image() + QStringLiteral("/Olva.app/Contents/version"), "new");
        writeFile(image() + QStringLiteral("/Olva.app/Contents/team"), "TEAM1");
    }
    QString app() const { return path(QStringLiteral("Applications/Olva.app")); }
    QString image() const { return path(QStringLiteral("Olva-1.5.0.dmg")); }
};

TEST_F(MacApplyScript, AGoodImageReplacesTheBundleAndRelaunchesWhenAsked)
{
    for (const auto relaunch : { QStringLiteral("1"), QStringLiteral("0") }) {
        SetUp();
        QFile::remove(path(QStringLiteral("trace")));
        EXPECT_EQ(run(macApplyScript(), { image(), app(), relaunch }), 0);
        EXPECT_EQ(readFile(app() + QStringLiteral("/Contents/version")), "new");
        EXPECT_FALSE(QFile::exists(app() + QStringLiteral(".old")));
        EXPECT_FALSE(QFile::exists(app() + QStringLiteral(".update")));
        EXPECT_TRUE(trace().contains(QStringLiteral("xattr -dr com.apple.quarantine ") + app()));
        EXPECT_EQ(trace().contains(QStringLiteral("open ") + app()), relaunch == u"1");
    }
}

TEST_F(MacApplyScript, EveryFailureLeavesTheInstalledBundleUntouched)
{
    struct Case {
        const char *name;
        std::function<void(MacApplyScript &)> arrange;
        bool failStageMove;
    };
    const Case cases[] = {
        { "image without Olva.app",
            [](MacApplyScript &t) { QDir(t.image() + QStringLiteral("/Olva.app")).removeRecursively(); }, false },
        { "failed mount", [](MacApplyScript &t) { writeFile(t.image() + QStringLiteral("/fail-mount"), ""); }, false },
        { "bad signature",
            [](MacApplyScript &t) { writeFile(t.image() + QStringLiteral("/Olva.app/Contents/bad-signature"), ""); },
            false },
        { "other team",
            [](MacApplyScript &t) { writeFile(t.image() + QStringLiteral("/Olva.app/Contents/team"), "EVIL"); },
            false },
        { "unsigned installed copy",
            [](MacApplyScript &t) { QFile::remove(t.app() + QStringLiteral("/Contents/team")); }, false },
        { "second rename fails", [](MacApplyScript &) {}, true },
    };
    for (const auto &c : cases) {
        QDir(path(QStringLiteral("Applications"))).removeRecursively();
        QDir(image()).removeRecursively();
        QFile::remove(path(QStringLiteral("trace")));
        SetUp();
        c.arrange(*this);
        const bool signedBefore = QFile::exists(app() + QStringLiteral("/Contents/team"));
        EXPECT_EQ(run(macApplyScript(), { image(), app(), QStringLiteral("1") }, c.failStageMove), 1) << c.name;
        EXPECT_EQ(readFile(app() + QStringLiteral("/Contents/version")), "old") << c.name;
        EXPECT_EQ(QFile::exists(app() + QStringLiteral("/Contents/team")), signedBefore) << c.name;
        EXPECT_FALSE(QFile::exists(app() + QStringLiteral(".old"))) << c.name;
        EXPECT_FALSE(trace().contains(QStringLiteral("open"))) << c.name;
    }
}

TEST(MacApplyScriptText, KeepsTheListedLinesAroundTheSignatureCheck)
{
    const auto lines = macApplyScript().split(u'\n');
    ASSERT_GE(lines.size(), 14);
    EXPECT_EQ(lines[0], u"#!/bin/sh");
    EXPECT_EQ(lines[1], u"PID=$1; DMG=$2; APP=$3; RELAUNCH=$4");
    EXPECT_EQ(
        lines[4], u"hdiutil attach -nobrowse -readonly -noautoopen -mountpoint \"$MNT\" \"$DMG\" >/dev/null || exit 1");
    EXPECT_EQ(lines[9], u"[ $OK -eq 0 ] && [ -d \"$STAGE\" ] || exit 1");
    EXPECT_TRUE(macApplyScript().endsWith(u"[ \"$RELAUNCH\" = 1 ] && open \"$APP\"\nexit 0\n"));
}

// An install folder "<dir>/olva" with bin/olva, and archives of newer builds.
class LinuxApplyScript : public ApplyScript {
protected:
    void SetUp() override
    {
        ApplyScript::SetUp();
        QDir(install()).removeRecursively();
        writeFile(install() + QStringLiteral("/bin/olva"), "#!/bin/sh\necho old\n", true);
        writeFile(install() + QStringLiteral("/share/version"), "old");
    }
    QString install() const { return path(QStringLiteral("opt/olva")); }

    // A gzip'd tar of the folders under `root` (each holding what `files` names).
    QString archive(const QString &name, const QStringList &tops, bool withClient = true)
    {
        const auto root = path(QStringLiteral("pack-") + name);
        QDir(root).removeRecursively();
        for (const auto &top : tops) {
            writeFile(root + u'/' + top + QStringLiteral("/share/version"), "new");
            if (withClient)
                writeFile(root + u'/' + top + QStringLiteral("/bin/olva"),
                    "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/../relaunched\"\n", true);
        }
        const auto file = path(name);
        QProcess tar;
        tar.start(
            QStringLiteral("tar"), QStringList { QStringLiteral("-czf"), file, QStringLiteral("-C"), root } + tops);
        EXPECT_TRUE(tar.waitForFinished(10000) && tar.exitCode() == 0);
        return file;
    }

    bool untouched() const
    {
        return readFile(install() + QStringLiteral("/share/version")) == "old"
            && readFile(install() + QStringLiteral("/bin/olva")).contains("echo old")
            && !QFile::exists(install() + QStringLiteral(".old"))
            && !QFile::exists(install() + QStringLiteral(".update"))
            && !QFile::exists(install() + QStringLiteral(".unpack"));
    }
};

TEST_F(LinuxApplyScript, ANewerArchiveReplacesTheFolderAndRelaunchesWhenAsked)
{
    const auto build
        = archive(QStringLiteral("olva-desktop-1.5.0-linux-x86_64.tar.gz"), { QStringLiteral("olva-desktop-1.5.0") });
    EXPECT_EQ(run(linuxApplyScript(), { build, install(), QStringLiteral("0") }), 0);
    EXPECT_EQ(readFile(install() + QStringLiteral("/share/version")), "new");
    EXPECT_FALSE(QFile::exists(install() + QStringLiteral(".old")));
    EXPECT_FALSE(QFile::exists(install() + QStringLiteral("/relaunched")));

    SetUp();
    EXPECT_EQ(run(linuxApplyScript(), { build, install(), QStringLiteral("1") }), 0);
    EXPECT_EQ(readFile(install() + QStringLiteral("/share/version")), "new");
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(install() + QStringLiteral("/relaunched")); }, 10000));
}

TEST_F(LinuxApplyScript, ABadArchiveOrAFailedSwapLeavesTheOldFolderWorking)
{
    writeFile(path(QStringLiteral("corrupt.tar.gz")), QByteArray(4096, 'x'));
    struct Case {
        const char *name;
        QString archive;
        bool failStageMove;
    };
    const Case cases[] = {
        { "corrupt archive", path(QStringLiteral("corrupt.tar.gz")), false },
        { "missing archive", path(QStringLiteral("missing.tar.gz")), false },
        { "two top folders", archive(QStringLiteral("two.tar.gz"), { QStringLiteral("a"), QStringLiteral("b") }),
            false },
        { "no client inside", archive(QStringLiteral("empty.tar.gz"), { QStringLiteral("a") }, false), false },
        { "second rename fails", archive(QStringLiteral("good.tar.gz"), { QStringLiteral("a") }), true },
    };
    for (const auto &c : cases) {
        SetUp();
        EXPECT_EQ(run(linuxApplyScript(), { c.archive, install(), QStringLiteral("1") }, c.failStageMove), 1) << c.name;
        EXPECT_TRUE(untouched()) << c.name;
        EXPECT_FALSE(QFile::exists(install() + QStringLiteral("/relaunched"))) << c.name;
    }
}

TEST_F(LinuxApplyScript, WaitsForTheQuittingProcess)
{
    const auto build = archive(QStringLiteral("b.tar.gz"), { QStringLiteral("olva-desktop-1.5.0") });
    QProcess running;
    running.start(QStringLiteral("sleep"), { QStringLiteral("60") });
    ASSERT_TRUE(running.waitForStarted());
    writeFile(path(QStringLiteral("apply.sh")), linuxApplyScript().toUtf8());
    QProcess sh;
    sh.start(QStringLiteral("/bin/sh"),
        { path(QStringLiteral("apply.sh")), QString::number(running.processId()), build, install(),
            QStringLiteral("0") });
    ASSERT_TRUE(sh.waitForStarted());
    EXPECT_FALSE(sh.waitForFinished(1500)) << "the script went on while the process ran";
    EXPECT_TRUE(untouched());
    running.kill();
    running.waitForFinished();
    ASSERT_TRUE(sh.waitForFinished(10000));
    EXPECT_EQ(readFile(install() + QStringLiteral("/share/version")), "new");
}
} // namespace
