#include "web_host_fixture.h"

#include "config/launch_route.h"
#include "e2e/client_process.h"
#include "instance/single_instance.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>

namespace {
// Plays the system browser: fetches the sign-in start page without following its
// redirect, then hands the "olva:" link it ends at to a second `olva` process, as a
// desktop would through the link scheme.
class BrowserPlayingOpener final : public UrlOpener {
public:
    BrowserPlayingOpener(QString home, QUrl origin) : m_home(std::move(home)), m_origin(std::move(origin)) {}

    QCoro::Task<bool> openExternal(QUrl url) override
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> reply(co_await m_network.get(request));
        link = QString::fromUtf8(reply->rawHeader("Location"));
        if (!link.startsWith(u"olva://"))
            co_return false;
        m_secondLaunch = std::make_unique<ClientProcess>(m_origin, m_home, QStringList{link});
        co_return true;
    }

    QString link;
    ClientProcess *secondLaunch() const { return m_secondLaunch.get(); }

private:
    QString m_home;
    QUrl m_origin;
    QNetworkAccessManager m_network;
    std::unique_ptr<ClientProcess> m_secondLaunch;
};

class SignInHandoff : public testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (scripts/test runs under xvfb-run)";
    }

    TempHome home;
    PreferencesStore store{home.preferencesPath()};
    DesktopSettings settings{store};
    DevplatformProcess platform;
    RecordingShellHost host;
};

TEST_F(SignInHandoff, TheBrowserRoundTripEndsSignedInOnHome)
{
    ASSERT_TRUE(platform.started());
    const auto config = AppConfig::forTests(platform.origin());
    auto single = SingleInstance::claim(config.appId, LaunchRoute{});
    ASSERT_TRUE(single.instance);
    BrowserPlayingOpener browser(home.path(), platform.origin());
    AppShell shell(settings, config, &host, browser);
    QObject::connect(single.instance.get(), &SingleInstance::linkReceived, &shell,
                     [&](const QString &link) { shell.onDeepLink(QUrl(link)); });
    shell.resize(900, 700);
    shell.show();
    shell.setUp({});
    ASSERT_TRUE(waitUntil([&] { return shell.loaded() && shell.webPage()->url().path() == u"/home"; }, 20000));

    shell.navigate("/login");
    ASSERT_TRUE(waitUntil([&] { return shell.webPage()->url().path() == u"/login" && shell.progress() == 100; }, 20000));
    shell.webPage()->runJavaScript("document.getElementById('google').click()");
    ASSERT_TRUE(waitUntil([&] { return browser.secondLaunch() != nullptr; }, 20000)) << browser.link.toStdString();
    EXPECT_TRUE(shell.signingIn());

    ASSERT_TRUE(platform.waitForRequest("GET /api/app-auth/exchange", 30000));
    ASSERT_TRUE(waitUntil([&] { return shell.webPage()->url().path() == u"/home" && shell.progress() == 100; }, 20000));
    EXPECT_FALSE(shell.signingIn());
    bool signedIn = false;
    waitUntil([&] {
        shell.webPage()->runJavaScript("document.getElementById('account')?.dataset.signedIn",
                                       [&](const QVariant &value) { signedIn = value.toString() == u"yes"; });
        return signedIn;
    }, 10000);
    EXPECT_TRUE(signedIn);
    auto &second = browser.secondLaunch()->process();
    ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(second.exitCode(), 0) << "the second launch hands its link over and ends";
}

TEST_F(SignInHandoff, AColdStartByTheLinkWithoutAVerifierLandsOnTheLoginError)
{
    ASSERT_TRUE(platform.started());
    ClientProcess client(platform.origin(), home.path(), {QStringLiteral("olva://auth/callback?code=abc")});
    ASSERT_TRUE(platform.waitForRequest("GET /login", 30000)) << platform.requests().join(u'\n').toStdString();
    EXPECT_FALSE(platform.requests().contains("GET /home")) << "the link is the first page load";
}
} // namespace
