// What the user sees of updates in the main window: the start after the first finished
// load, the ready announcement once per version, the banner's buttons, the manual check.
#include "../app_shell/web_host_fixture.h"
#include "app_shell/update_banner.h"
#include "app_shell/update_host.h"
#include "test_installer.h"
#include "updater/updater.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
const QString kBuild = QStringLiteral("olva-desktop-1.5.0-linux-x86_64.tar.gz");
const QString kManifestRequest = QStringLiteral("GET /downloads/app/latest.json");

class UpdateHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        QFile build(m_builds.filePath(kBuild));
        ASSERT_TRUE(build.open(QIODevice::WriteOnly));
        build.write(QByteArray(64 * 1024, 'b'));
        build.close();
        m_platform = std::make_unique<DevplatformProcess>(
            0, QStringList { QStringLiteral("--update-builds"), m_builds.path() });
        ASSERT_TRUE(m_platform->started());
    }

    void makeHost(const QString &running = QStringLiteral("1.4.0"))
    {
        auto installer = std::make_unique<TestInstaller>(m_cache.path());
        m_installer = installer.get();
        m_updater = std::make_unique<Updater>(running, m_platform->origin(), std::move(installer));
        m_updater->setExitProcess([this] { ++m_exits; });
        m_host = std::make_unique<UpdateHost>(*m_updater, m_settings, &m_shell, m_opener,
            m_platform->origin().resolved(QUrl(QStringLiteral("/download"))), m_banner);
    }

    void setFaults(const QString &query)
    {
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(
            QNetworkRequest(m_platform->origin().resolved(QUrl(QStringLiteral("/dev/update-faults?") + query)))));
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    }

    QStringList titles() const
    {
        QStringList titles;
        for (const auto &notice : m_shell.notices)
            titles << notice.title;
        return titles;
    }

    bool waitForStage(UpdateStage stage)
    {
        return waitUntil([&] { return m_updater->state().stage == stage; }, 20000);
    }

    TempHome m_home;
    PreferencesStore m_store { m_home.preferencesPath() };
    DesktopSettings m_settings { m_store };
    QTemporaryDir m_builds;
    QTemporaryDir m_cache;
    std::unique_ptr<DevplatformProcess> m_platform;
    RecordingShellHost m_shell;
    FakeUrlOpener m_opener;
    UpdateBanner m_banner;
    TestInstaller *m_installer = nullptr;
    std::unique_ptr<Updater> m_updater;
    std::unique_ptr<UpdateHost> m_host;
    int m_exits = 0;
};

TEST_F(UpdateHostTest, AReadyBuildIsAnnouncedOnceAndRestartNowInstallsIt)
{
    makeHost();
    m_host->startUpdates();
    ASSERT_TRUE(waitForStage(UpdateStage::ready));
    EXPECT_EQ(titles(), QStringList { QStringLiteral("Olva 1.5.0 is ready") });
    EXPECT_EQ(m_shell.notices.first().body, u"It installs automatically the next time Olva restarts.");
    EXPECT_FALSE(m_banner.isHidden());
    EXPECT_EQ(m_banner.text(), u"Olva 1.5.0 is ready. It installs the next time Olva restarts.");
    EXPECT_EQ(m_banner.actionButton()->text(), u"Restart now");

    // The same version ready again after a failed install is not announced again.
    QFile held(m_cache.filePath(QStringLiteral("olva-update/")) + kBuild);
    ASSERT_TRUE(held.open(QIODevice::Append));
    held.write("x");
    held.close();
    EXPECT_TRUE(QCoro::waitFor(m_updater->install(false)).has_value());
    EXPECT_EQ(QCoro::waitFor(m_updater->checkAndDownload()), u"1.5.0");
    EXPECT_EQ(m_updater->state().stage, UpdateStage::ready);
    EXPECT_EQ(titles().size(), 1);

    m_banner.actionButton()->click();
    EXPECT_TRUE(m_banner.isHidden());
    ASSERT_TRUE(waitUntil([&] { return m_exits == 1; }, 10000));
    EXPECT_EQ(m_updater->state().stage, UpdateStage::installing);
    QFile ran(m_cache.filePath(QStringLiteral("olva-update/ran")));
    ASSERT_TRUE(waitUntil([&] { return ran.size() > 0; }, 10000));
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ran.readAll().trimmed().endsWith(" 1")) << "Restart now relaunches";
}

TEST_F(UpdateHostTest, LaterOnlyHidesTheBanner)
{
    makeHost();
    m_host->startUpdates();
    ASSERT_TRUE(waitForStage(UpdateStage::ready));
    m_banner.laterButton()->click();
    EXPECT_TRUE(m_banner.isHidden());
    EXPECT_EQ(m_exits, 0);
    EXPECT_EQ(m_updater->state().stage, UpdateStage::ready);
}

TEST_F(UpdateHostTest, WithAutomaticUpdatesOffOnlyTheManualCheckRuns)
{
    m_settings.setAutoUpdate(false);
    makeHost();
    m_host->startUpdates();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_updater->state().stage, UpdateStage::idle);
    EXPECT_FALSE(m_platform->requests().contains(kManifestRequest));

    QCoro::waitFor(m_host->checkForUpdates());
    EXPECT_EQ(m_updater->state().stage, UpdateStage::ready);
    EXPECT_EQ(titles(), QStringList { QStringLiteral("Olva 1.5.0 is ready") })
        << "no other notice from the manual check";
}

TEST_F(UpdateHostTest, TheManualCheckTellsUpToDateOrFailed)
{
    struct Case {
        const char *running;
        const char *faults;
        const char *title;
        const char *body;
    };
    const Case cases[] = {
        { "1.5.0", "", "Olva is up to date", "You have Olva 1.5.0, the latest version." },
        { "1.4.0", "status=500", "Couldn't check for updates", "Check your connection and try again." },
    };
    for (const auto &c : cases) {
        m_shell.notices.clear();
        setFaults(QString::fromLatin1(c.faults));
        makeHost(QString::fromLatin1(c.running));
        m_host->startUpdates();
        QCoro::waitFor(m_host->checkForUpdates());
        ASSERT_EQ(m_shell.notices.size(), 1) << c.title;
        EXPECT_EQ(m_shell.notices.first().title, QString::fromUtf8(c.title));
        EXPECT_EQ(m_shell.notices.first().body, QString::fromUtf8(c.body));
        EXPECT_TRUE(m_banner.isHidden());
    }
}

TEST_F(UpdateHostTest, ACopyThatCannotUpdateItselfOffersTheDownloadPage)
{
    makeHost();
    m_installer->installable = false;
    m_host->startUpdates();
    ASSERT_TRUE(waitUntil([&] { return !m_banner.isHidden(); }, 20000));
    EXPECT_EQ(titles(), QStringList { QStringLiteral("Olva 1.5.0 is available") });
    EXPECT_EQ(m_banner.text(), u"Olva 1.5.0 is available. Download it from the Olva website.");
    m_banner.actionButton()->click();
    ASSERT_EQ(m_opener.opened.size(), 1);
    EXPECT_EQ(m_opener.opened.first().path(), u"/download");
    EXPECT_EQ(m_exits, 0);
}

// The web host starts checking only after its first finished load.
class UpdatesInTheWebHost : public WebHostFixture {
protected:
    void SetUp() override { ASSERT_TRUE(platform.started()); }
};

TEST_F(UpdatesInTheWebHost, StartAfterTheFirstFinishedLoad)
{
    QTemporaryDir cache;
    Updater updater(QStringLiteral("1.4.0"), platform.origin(), std::make_unique<TestInstaller>(cache.path()));
    shell = std::make_unique<AppShell>(settings, AppConfig::forTests(platform.origin()), &host, opener);
    shell->useUpdater(updater);
    EXPECT_EQ(updater.state().stage, UpdateStage::idle);
    shell->resize(1000, 700);
    shell->show();
    shell->setUp({});
    ASSERT_TRUE(waitForLoad(QStringLiteral("/home")));
    ASSERT_TRUE(platform.waitForRequest(kManifestRequest));
    const auto home = platform.requests().indexOf(QStringLiteral("GET /home"));
    EXPECT_LT(home, platform.requests().indexOf(kManifestRequest));
    shell->reload();
    ASSERT_TRUE(waitForLoad(QStringLiteral("/home")));
    EXPECT_EQ(platform.requests().count(kManifestRequest), 1) << "one start per page host";
    shell.reset();
}
} // namespace
