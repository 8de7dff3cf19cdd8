// Which loads replace the document (and its page token), and what the window shows
// when a load fails.
#include "app_shell/offline_view.h"
#include "theme/splash.h"
#include "web_host_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

namespace {
class PageLoads : public WebHostFixture {
protected:
    // Clicks a link to `href` in the page as a person would and waits for the load it
    // starts to end.
    bool clickAndWaitForLoadEnd(const QString &href)
    {
        QSignalSpy ended(page(), &QWebEnginePage::loadFinished);
        eval(QStringLiteral(
            "(href => { document.getElementById('probe')?.remove(); const a = document.createElement('a');"
            " a.id = 'probe'; a.href = href; a.textContent = 'go';"
            " a.style = 'position:fixed;left:0;top:0;width:80px;height:40px;display:block;z-index:9';"
            " document.body.append(a); })('%1')")
                 .arg(href));
        QTest::mouseClick(shell->webView()->focusProxy(), Qt::LeftButton, {}, QPoint(20, 20));
        return waitUntil([&] { return !ended.isEmpty(); }, 10000);
    }
};

TEST_F(PageLoads, ANavigationThatLeavesTheDocumentInPlaceKeepsItsToken)
{
    ASSERT_TRUE(waitForLoad("/home"));
    const auto token = shell->pageHost().currentPage();
    ASSERT_TRUE(token.has_value());
    const QStringList links { "https://example.com/elsewhere", "tel:+15550100", "mailto:team@example.com",
        "https://accounts.google.com/o/oauth2/v2/auth?client_id=x", "/download/notes.txt" };
    for (const auto &link : links) {
        ASSERT_TRUE(clickAndWaitForLoadEnd(link)) << link.toStdString();
        EXPECT_EQ(shell->pageHost().currentPage(), token) << link.toStdString();
    }
    // The outside page, the telephone and mail links, and the browser sign-in.
    EXPECT_EQ(opener.opened.size(), 4);
    EXPECT_EQ(page()->url().path(), QStringLiteral("/home"));
    EXPECT_EQ(eval("typeof window.olvaDesktop.shell").toString(), QStringLiteral("function"));
    EXPECT_FALSE(shell->offline());
    EXPECT_EQ(shell->progress(), 100);

    shell->reload();
    ASSERT_TRUE(waitUntil([&] { return shell->pageHost().currentPage() && shell->pageHost().currentPage() != token; }));
}

TEST_F(PageLoads, TryAgainLoadsTheLastPageThatLoadedNotTheFailedOne)
{
    ASSERT_TRUE(waitForLoad("/home"));
    shell->navigate("/workers/team?person=a%20b");
    ASSERT_TRUE(waitForLoad("/workers/team"));
    shell->navigate("/status?code=500");
    ASSERT_TRUE(waitUntil([&] { return shell->offline(); }, 10000));
    EXPECT_FALSE(shell->pageHost().currentPage().has_value());
    EXPECT_EQ(shell->lastAppUrl().path(), QStringLiteral("/workers/team"));

    shell->findChild<OfflineView *>()->retryRequested();
    ASSERT_TRUE(waitForLoad("/workers/team"));
    EXPECT_FALSE(shell->offline());
    EXPECT_EQ(page()->url().query(QUrl::FullyEncoded), QStringLiteral("person=a%20b"));
}

struct FirstLoad {
    const char *name;
    QStringList devplatformOptions;
    bool isPage; // the window shows it as a page, with a token; otherwise the offline view
};

class FirstLoadAnswer : public testing::TestWithParam<FirstLoad> { };

TEST_P(FirstLoadAnswer, TheSplashGivesWayWhateverTheOutcome)
{
    TempHome home;
    PreferencesStore store(home.preferencesPath());
    DesktopSettings settings(store);
    RecordingShellHost host;
    FakeUrlOpener opener;
    DevplatformProcess platform(0, GetParam().devplatformOptions);
    ASSERT_TRUE(platform.started());
    AppShell shell(settings, AppConfig::forTests(platform.origin()), &host, opener);
    shell.resize(800, 600);
    shell.show();
    shell.setUp({});
    const auto centre = shell.rect().center();
    // The splash lies over the page while it loads, and the offline view over both after.
    EXPECT_EQ(shell.childAt(centre), shell.findChild<Splash *>());
    ASSERT_TRUE(waitUntil([&] { return shell.loaded() || shell.offline(); }, 20000));
    EXPECT_FALSE(shell.findChild<Splash *>()->isVisible());
    EXPECT_EQ(shell.offline(), !GetParam().isPage);
    const auto *offlineView = shell.findChild<OfflineView *>();
    const auto *atCentre = shell.childAt(centre);
    EXPECT_EQ(atCentre == offlineView || offlineView->isAncestorOf(atCentre), shell.offline());
    EXPECT_EQ(shell.pageHost().currentPage().has_value(), GetParam().isPage);
}

INSTANTIATE_TEST_SUITE_P(PageLoads, FirstLoadAnswer,
    testing::Values(FirstLoad { "ServerError", { "--home-status", "500" }, false },
        FirstLoad { "ServerErrorWithoutABody", { "--home-status", "503", "--home-empty" }, false },
        FirstLoad { "MissingWithoutABody", { "--home-status", "404", "--home-empty" }, false },
        FirstLoad { "TheWebAppsOwnMissingPage", { "--home-status", "404" }, true }),
    [](const auto &info) { return std::string(info.param.name); });
} // namespace
