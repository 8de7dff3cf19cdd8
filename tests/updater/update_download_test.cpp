// The updater against the stand-in update site: progress, reuse, verification, failures,
// one check at a time, and the last check before an install.
#include "e2e/devplatform_process.h"
#include "support/wait.h"
#include "test_installer.h"
#include "updater/updater.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
const QString kBuild = QStringLiteral("olva-desktop-1.5.0-linux-x86_64.tar.gz");
const QString kBuildRequest = QStringLiteral("GET /downloads/app/") + kBuild;
const QString kManifestRequest = QStringLiteral("GET /downloads/app/latest.json");
constexpr qsizetype kBuildSize = 2 * 1024 * 1024;

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (auto &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

class UpdateDownload : public testing::Test {
protected:
    void SetUp() override
    {
        QFile build(m_builds.filePath(kBuild));
        ASSERT_TRUE(build.open(QIODevice::WriteOnly));
        build.write(m_content);
        build.close();
        m_platform = std::make_unique<DevplatformProcess>(
            0, QStringList { QStringLiteral("--update-builds"), m_builds.path() });
        ASSERT_TRUE(m_platform->started());
    }

    std::unique_ptr<Updater> makeUpdater(UpdateLimits limits = {})
    {
        auto installer = std::make_unique<TestInstaller>(m_cache.path());
        m_installer = installer.get();
        auto updater = std::make_unique<Updater>(QStringLiteral("1.4.0"), m_platform->origin(), std::move(installer));
        updater->setLimits(limits);
        QObject::connect(updater.get(), &Updater::stateChanged, updater.get(),
            [this, u = updater.get()] { m_states.append(u->state()); });
        return updater;
    }

    void setFaults(const QString &query)
    {
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(
            QNetworkRequest(m_platform->origin().resolved(QUrl(QStringLiteral("/dev/update-faults?") + query)))));
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    }

    std::optional<QString> check(Updater &updater) { return QCoro::waitFor(updater.checkAndDownload()); }

    QList<double> downloadFractions() const
    {
        QList<double> fractions;
        for (const auto &state : m_states) {
            if (state.stage == UpdateStage::downloading)
                fractions << state.progress;
        }
        return fractions;
    }

    QString folder() const { return m_cache.filePath(QStringLiteral("olva-update")); }
    QStringList filesInFolder() const { return QDir(folder()).entryList(QDir::Files); }
    qsizetype count(const QString &line) { return m_platform->requests().count(line); }

    QByteArray m_content = randomBytes(kBuildSize);
    QTemporaryDir m_builds;
    QTemporaryDir m_cache;
    std::unique_ptr<DevplatformProcess> m_platform;
    TestInstaller *m_installer = nullptr;
    QList<UpdateState> m_states;
};

TEST_F(UpdateDownload, ReportsProgressAgainstTheContentLengthOrTheManifestSize)
{
    for (const auto faults : { QStringLiteral(""), QStringLiteral("length=none") }) {
        m_states.clear();
        QDir(folder()).removeRecursively();
        setFaults(faults);
        auto updater = makeUpdater();
        EXPECT_EQ(check(*updater), u"1.5.0") << faults.toStdString();
        const auto fractions = downloadFractions();
        ASSERT_TRUE(std::any_of(fractions.begin(), fractions.end(), [](double f) { return f > 0 && f < 1; }))
            << faults.toStdString();
        EXPECT_EQ(fractions.first(), 0);
        EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
        EXPECT_DOUBLE_EQ(fractions.last(), 1.0) << faults.toStdString();
        EXPECT_EQ(m_states.first().stage, UpdateStage::checking);
        EXPECT_EQ(updater->state(), (UpdateState { UpdateStage::ready, QStringLiteral("1.5.0"), 1 }));
        EXPECT_EQ(filesInFolder(), QStringList { kBuild }) << "no temporary file is left";
        QFile kept(folder() + u'/' + kBuild);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), m_content);
    }
}

TEST_F(UpdateDownload, ReusesAVerifiedFileWithoutTrafficAndHoldsItReady)
{
    auto first = makeUpdater();
    ASSERT_EQ(check(*first), u"1.5.0");
    ASSERT_EQ(count(kBuildRequest), 1);

    auto second = makeUpdater();
    m_states.clear();
    EXPECT_EQ(check(*second), u"1.5.0");
    EXPECT_EQ(second->state().stage, UpdateStage::ready);
    EXPECT_EQ(count(kBuildRequest), 1) << "the verified file was fetched again";

    const auto manifests = count(kManifestRequest);
    EXPECT_EQ(check(*second), u"1.5.0");
    EXPECT_EQ(count(kManifestRequest), manifests) << "a held build stops further checks";
}

TEST_F(UpdateDownload, AStaleFileIsReplacedNotReused)
{
    QDir().mkpath(folder());
    QFile stale(folder() + u'/' + kBuild);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("partial");
    stale.close();
    auto updater = makeUpdater();
    EXPECT_EQ(check(*updater), u"1.5.0");
    EXPECT_EQ(count(kBuildRequest), 1);
    ASSERT_TRUE(stale.open(QIODevice::ReadOnly));
    EXPECT_EQ(stale.readAll(), m_content);
}

TEST_F(UpdateDownload, FailuresPublishTheirTextAndKeepNothing)
{
    struct Case {
        const char *faults;
        const char *error;
        UpdateLimits limits;
    };
    UpdateLimits shortStall;
    shortStall.downloadStall = std::chrono::milliseconds(500);
    const Case cases[] = {
        { "checksum=wrong", "the download did not match its checksum", {} },
        { "status=500", "manifest 500", {} },
        { "file-status=500", "download 500", {} },
        { "slow=1", "the download stalled", shortStall },
    };
    for (const auto &c : cases) {
        m_states.clear();
        setFaults(QString::fromLatin1(c.faults));
        auto updater = makeUpdater(c.limits);
        EXPECT_EQ(check(*updater), std::nullopt) << c.faults;
        EXPECT_EQ(updater->state().stage, UpdateStage::failed) << c.faults;
        EXPECT_EQ(updater->state().error, QString::fromLatin1(c.error)) << c.faults;
        EXPECT_EQ(updater->state().progress, 0);
        EXPECT_FALSE(updater->holdsDownload());
        EXPECT_TRUE(filesInFolder().isEmpty()) << c.faults << ": " << filesInFolder().join(u' ').toStdString();
    }
    // The next check retries from the start.
    setFaults({});
    auto updater = makeUpdater();
    EXPECT_EQ(check(*updater), u"1.5.0");
}

TEST_F(UpdateDownload, NothingNewerLeavesTheStageIdle)
{
    auto installer = std::make_unique<TestInstaller>(m_cache.path());
    Updater updater(QStringLiteral("1.5.0"), m_platform->origin(), std::move(installer));
    EXPECT_EQ(QCoro::waitFor(updater.checkAndDownload()), std::nullopt);
    EXPECT_EQ(updater.state(), UpdateState {});
    EXPECT_EQ(count(kBuildRequest), 0);
}

TEST_F(UpdateDownload, ACheckStartedDuringAnotherSharesItsResult)
{
    auto updater = makeUpdater();
    std::optional<QString> first;
    std::optional<QString> second;
    int done = 0;
    updater->checkAndDownload().then([&](std::optional<QString> v) { first = v, ++done; });
    updater->checkAndDownload().then([&](std::optional<QString> v) { second = v, ++done; });
    ASSERT_TRUE(waitUntil([&] { return done == 2; }, 20000));
    EXPECT_EQ(first, u"1.5.0");
    EXPECT_EQ(second, u"1.5.0");
    EXPECT_EQ(count(kManifestRequest), 1);
    EXPECT_EQ(count(kBuildRequest), 1);
}

TEST_F(UpdateDownload, ACopyThatCannotReplaceItselfOffersTheBuildWithoutDownloading)
{
    auto updater = makeUpdater();
    m_installer->installable = false;
    EXPECT_EQ(check(*updater), u"1.5.0");
    EXPECT_EQ(updater->state(), (UpdateState { UpdateStage::idle, QStringLiteral("1.5.0"), 0, std::nullopt, true }));
    EXPECT_EQ(count(kBuildRequest), 0);
    EXPECT_EQ(QCoro::waitFor(updater->install(true)), std::nullopt) << "nothing is held to install";
}

TEST_F(UpdateDownload, InstallChecksTheFileAgainThenStartsTheScriptAndEnds)
{
    auto updater = makeUpdater();
    ASSERT_EQ(check(*updater), u"1.5.0");
    QStringList order;
    updater->addBeforeExit([&order]() -> QCoro::Task<> {
        order << QStringLiteral("flush");
        co_return;
    });
    updater->setExitProcess([&order] { order << QStringLiteral("exit"); });

    EXPECT_EQ(QCoro::waitFor(updater->install(true)), std::nullopt);
    EXPECT_EQ(order, QStringList({ QStringLiteral("flush"), QStringLiteral("exit") }));
    EXPECT_EQ(updater->state().stage, UpdateStage::installing);
    const auto script = folder() + QStringLiteral("/apply.sh");
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(script).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    QFile ran(folder() + QStringLiteral("/ran"));
    ASSERT_TRUE(waitUntil([&] { return ran.exists() && ran.size() > 0; }, 10000));
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(ran.readAll().trimmed(), (folder() + u'/' + kBuild + QStringLiteral(" 1")).toUtf8());
}

TEST_F(UpdateDownload, AFileChangedAfterItsDownloadIsNeverInstalled)
{
    auto updater = makeUpdater();
    ASSERT_EQ(check(*updater), u"1.5.0");
    QFile held(folder() + u'/' + kBuild);
    ASSERT_TRUE(held.open(QIODevice::Append));
    held.write("tampered");
    held.close();
    bool exited = false;
    updater->setExitProcess([&exited] { exited = true; });

    EXPECT_EQ(QCoro::waitFor(updater->install(false)), u"the download did not match its checksum");
    EXPECT_FALSE(exited);
    EXPECT_EQ(updater->state().stage, UpdateStage::failed);
    EXPECT_FALSE(held.exists());
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/apply.sh")));
    EXPECT_FALSE(updater->holdsDownload());
}
} // namespace
