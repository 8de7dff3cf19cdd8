#include "web_host_fixture.h"

#include "app_shell/web_message_dispatcher.h"

#include "app_shell/offline_view.h"

#include <QCoroTimer>
#include <QPushButton>
#include <QTest>
#include <QWebEngineView>

namespace {
const QString kSignInAsAda = QStringLiteral("/api/dev/sign-in?user=ada&next=");

class WebHost : public WebHostFixture {
protected:
    void signIn()
    {
        ASSERT_TRUE(waitForLoad("/home"));
        shell->navigate(kSignInAsAda + "/home");
        ASSERT_TRUE(waitForScript("document.getElementById('account')?.dataset.signedIn === 'yes'"));
        ASSERT_TRUE(waitForScript("window.olvaDesktop?.isApp === true"));
    }
};

TEST_F(WebHost, HomeLoadsWithTheBridgeAndAPageToken)
{
    ASSERT_TRUE(waitForLoad("/home"));
    ASSERT_TRUE(waitForScript("window.olvaDesktop?.isApp === true"));
    EXPECT_EQ(eval("window.olvaDesktop.platform").toString(), QStringLiteral("linux"));
    EXPECT_EQ(eval("typeof window.olvaDesktop.shell").toString(), QStringLiteral("function"));
    ASSERT_TRUE(shell->pageHost().currentPage().has_value());
    EXPECT_EQ(shell->pageHost().currentPage()->size(), 16);
    EXPECT_TRUE(eval("navigator.userAgent").toString().endsWith(
        QStringLiteral(" OlvaApp/") + shell->config().version + QStringLiteral(" (linux)")));
}

TEST_F(WebHost, AFrameGetsOnlyTheBaseObject)
{
    ASSERT_TRUE(waitForLoad("/home"));
    shell->navigate("/frame");
    ASSERT_TRUE(waitForLoad("/frame"));
    const QString frame = QStringLiteral("document.getElementById('frame').contentWindow.olvaDesktop");
    ASSERT_TRUE(waitForScript(frame + "?.isApp === true"));
    EXPECT_EQ(eval("typeof " + frame + ".shell").toString(), QStringLiteral("undefined"));
    EXPECT_EQ(eval("typeof " + frame + ".copilot").toString(), QStringLiteral("undefined"));
    EXPECT_EQ(eval("typeof " + frame + ".notify").toString(), QStringLiteral("function"));
}

TEST_F(WebHost, APageOfAnotherOriginGetsNoComputerMembers)
{
    ASSERT_TRUE(waitForLoad("/home"));
    page()->load(QUrl("data:text/html,<title>other</title><p>other origin</p>"));
    ASSERT_TRUE(waitUntil([&] { return page()->url().scheme() == u"data" && !loading(); }, 10000));
    ASSERT_TRUE(waitForScript("window.olvaDesktop?.isApp === true"));
    EXPECT_EQ(eval("typeof window.olvaDesktop.shell").toString(), QStringLiteral("undefined"));
    EXPECT_EQ(eval("typeof window.olvaDesktop.copilot").toString(), QStringLiteral("undefined"));
    EXPECT_FALSE(shell->pageHost().currentPage().has_value());
}

TEST_F(WebHost, SameDocumentNavigationKeepsTheTokenAndRebuildsTheBridge)
{
    ASSERT_TRUE(waitForLoad("/home"));
    ASSERT_TRUE(waitForScript("window.olvaDesktop?.isApp === true"));
    const auto token = shell->pageHost().currentPage();
    eval("window.olvaDesktop.marker = 1; history.pushState({}, '', '/home?tab=inside')");
    ASSERT_TRUE(waitForScript("window.olvaDesktop && window.olvaDesktop.marker === undefined"));
    EXPECT_EQ(shell->pageHost().currentPage(), token);
    EXPECT_EQ(eval("typeof window.olvaDesktop.shell").toString(), QStringLiteral("function"));

    shell->reload();
    ASSERT_TRUE(waitUntil([&] { return shell->pageHost().currentPage() && shell->pageHost().currentPage() != token; }));
}

TEST_F(WebHost, ShellCallsReachNativeCodeInCallOrder)
{
    QStringList received;
    shell->dispatcher().setShellHandler([&](ShellMessage message) -> QCoro::Task<> {
        received << message.action + u':' + message.text.value_or(QString());
        co_return;
    });
    signIn();
    eval("for (const text of ['a', 'b', 'c']) window.olvaDesktop.shell('input', 'Nova (dp_nova)', text, 'main');"
         "window.olvaDesktop.shell('resize', 'Nova (dp_nova)', '30,100', 'main');");
    ASSERT_TRUE(waitUntil([&] { return received.size() == 4; }, 10000)) << received.join(u',').toStdString();
    EXPECT_EQ(received, (QStringList{"input:a", "input:b", "input:c", "resize:30,100"}));
}

// A keystroke whose handler fails, at once or after a wait, must not hold up the ones
// typed after it.
TEST_F(WebHost, ShellInputKeepsFlowingPastAFailedHandler)
{
    QStringList received;
    auto record = [&received](QString text) -> QCoro::Task<> {
        received << text;
        co_return;
    };
    auto failLater = []() -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        throw std::runtime_error("the terminal went away");
    };
    shell->dispatcher().setShellHandler([&](ShellMessage message) -> QCoro::Task<> {
        const QString text = message.text.value_or(QString());
        if (text == u"throws")
            throw std::runtime_error("no terminal");
        return text == u"fails" ? failLater() : record(text);
    });
    ASSERT_TRUE(waitForLoad("/home"));
    const auto token = shell->pageHost().currentPage();
    ASSERT_TRUE(token.has_value());
    for (const auto *text : {"a", "throws", "b", "fails", "c"}) {
        const QJsonObject message{{"type", "shell"}, {"page", *token}, {"worker", "Nova (dp_nova)"},
                                  {"action", "input"}, {"scope", QString(64, u'a')}, {"text", text}};
        shell->dispatcher().onWebMessage(QString::fromUtf8(QJsonDocument(message).toJson()));
    }
    ASSERT_TRUE(waitUntil([&] { return received.size() == 3; })) << received.join(u',').toStdString();
    EXPECT_EQ(received, (QStringList{"a", "b", "c"}));
}

TEST_F(WebHost, APageNotificationIsShownAndItsClickLoadsTheInAppUrl)
{
    ASSERT_TRUE(waitForLoad("/home"));
    ASSERT_TRUE(waitForScript("window.olvaDesktop?.isApp === true"));
    const auto target = shell->config().appUri("/workers/team").toString();
    eval(QStringLiteral("window.olvaDesktop.notify('   ', '<b>body</b>', '%1')").arg(target));
    ASSERT_TRUE(waitUntil([&] { return host.notices.size() == 1; }));
    EXPECT_EQ(host.notices[0].title, QStringLiteral("Olva"));
    EXPECT_EQ(host.notices[0].body, QStringLiteral("<b>body</b>"));
    host.notices[0].onClick();
    EXPECT_TRUE(waitForLoad("/workers/team"));
}

TEST_F(WebHost, WebNotificationsOfThePageBecomeNativeOnes)
{
    ASSERT_TRUE(waitForLoad("/home"));
    ASSERT_TRUE(waitForScript("window.olvaDesktop?.isApp === true"));
    EXPECT_EQ(eval("Notification.permission").toString(), QStringLiteral("granted"));
    eval("new Notification('Ann replied', {body: 'See the plan'})");
    ASSERT_TRUE(waitUntil([&] { return host.notices.size() == 1; }));
    EXPECT_EQ(host.notices[0].title, QStringLiteral("Ann replied"));
    EXPECT_EQ(host.notices[0].body, QStringLiteral("See the plan"));
}

// A user's click on the "Environment" button of an older hosted page opens the native
// panel instead of reaching the page; other buttons are left alone.
TEST_F(WebHost, TheEnvironmentButtonOfOlderPagesIsTakenOverOnARealClick)
{
    ASSERT_TRUE(waitForLoad("/home"));
    ASSERT_TRUE(waitForScript("window.olvaDesktop?.isApp === true"));
    const QString page = QStringLiteral(
        "document.body.innerHTML = '<aside aria-label=\"Workspace\"><header><h3> Team A </h3>"
        "<button id=env aria-pressed=false style=\"position:fixed;left:10px;top:10px;width:150px;height:40px\">"
        "Environment</button><button id=other aria-pressed=false "
        "style=\"position:fixed;left:10px;top:80px;width:150px;height:40px\">Other</button></header></aside>';"
        "window.__clicks = [];"
        "for (const b of document.querySelectorAll('button')) b.addEventListener('click', () => __clicks.push(b.id));");
    eval(page);
    auto *input = shell->webView()->focusProxy();
    ASSERT_NE(input, nullptr);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(60, 100));
    ASSERT_TRUE(waitForScript("__clicks.includes('other')"));
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(60, 30));
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(eval("__clicks.join(',')").toString(), QStringLiteral("other"));
}

TEST_F(WebHost, ANewWindowLinkToAnInAppUrlLoadsInPlaceAndExternalOnesLeave)
{
    ASSERT_TRUE(waitForLoad("/home"));
    shell->navigate("/new-window");
    ASSERT_TRUE(waitForLoad("/new-window"));
    eval("document.getElementById('external-blank').click()");
    ASSERT_TRUE(waitUntil([&] { return opener.opened.size() == 1; }));
    EXPECT_EQ(opener.opened[0].scheme(), QStringLiteral("https"));
    eval("document.getElementById('in-app-blank').click()");
    EXPECT_TRUE(waitUntil([&] { return page()->url().path() != u"/new-window" && !loading(); }));
    EXPECT_EQ(page()->url().host(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(shell->offline()) << "a refused navigation is not a network failure";
}

TEST_F(WebHost, TheSignInProviderOpensInTheBrowserNotInTheView)
{
    ASSERT_TRUE(waitForLoad("/home"));
    shell->navigate("/login");
    ASSERT_TRUE(waitForLoad("/login"));
    eval("document.getElementById('google').click()");
    ASSERT_TRUE(waitUntil([&] { return opener.opened.size() == 1; }));
    EXPECT_EQ(opener.opened[0].path(), QStringLiteral("/api/app-auth/start"));
    EXPECT_FALSE(opener.opened[0].query().contains(u"verifier"));
    EXPECT_TRUE(shell->signingIn());
    EXPECT_EQ(page()->url().path(), QStringLiteral("/login"));
    EXPECT_FALSE(shell->offline());
}

TEST_F(WebHost, MicrophoneIsGrantedToTheWebApp)
{
    ASSERT_TRUE(waitForLoad("/home"));
    shell->navigate("/microphone");
    ASSERT_TRUE(waitForLoad("/microphone"));
    ASSERT_TRUE(waitForScript("document.getElementById('result').textContent !== ''"));
    // Headless there is no device: anything but a refused permission means it was granted.
    EXPECT_FALSE(eval("document.getElementById('result').textContent").toString().contains(u"NotAllowed"));
}

TEST(WebHostOffline, ANetworkErrorShowsTheOfflineViewAndTryAgainLoadsHome)
{
    TempHome home;
    PreferencesStore store(home.preferencesPath());
    DesktopSettings settings(store);
    RecordingShellHost host;
    FakeUrlOpener opener;
    int port = 0;
    {
        DevplatformProcess probe;
        ASSERT_TRUE(probe.started());
        port = probe.origin().port();
    }
    AppShell shell(settings, AppConfig::forTests(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port))), &host, opener);
    shell.resize(800, 600);
    shell.show();
    shell.setUp({});
    ASSERT_TRUE(waitUntil([&] { return shell.offline(); }, 20000));
    EXPECT_FALSE(shell.loaded());

    DevplatformProcess platform(port);
    ASSERT_TRUE(platform.started());
    auto *tryAgain = shell.findChild<QPushButton *>();
    ASSERT_NE(tryAgain, nullptr);
    shell.findChild<OfflineView *>()->retryRequested();
    ASSERT_TRUE(waitUntil([&] { return shell.loaded() && !shell.offline(); }, 20000));
    EXPECT_EQ(shell.webPage()->url().path(), QStringLiteral("/home"));
}
} // namespace
