// The page's Copilot controls, clicked on the bridge lab page, through the shell and the
// overlay to devplatform's live gateway, with capture faked.
#include "app_shell/app_shell.h"
#include "config/preferences_store.h"
#include "copilot/copilot_controller.h"
#include "copilot/copilot_overlay_host.h"
#include "copilot/copilot_settings.h"
#include "copilot/overlay/copilot_overlay_app.h"
#include "desktop/copilot_introduction.h"
#include "desktop/desktop_settings.h"
#include "desktop/desktop_shell.h"
#include "desktop/olva_app.h"
#include "e2e/devplatform_process.h"
#include "platform/fakes/fake_capture_channel.h"
#include "platform/fakes/fake_global_hotkeys.h"
#include "support/fake_platform.h"
#include "support/page_script.h"
#include "support/test_env.h"
#include "support/wait.h"
#include "updater/update_installer.h"
#include "updater/updater.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

class CopilotLabPage : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform.started());
        auto capture = std::make_unique<FakeCaptureChannel>();
        channel = capture.get();
        fakes.services->capture = std::move(capture);
        auto keys = std::make_unique<FakeGlobalHotkeys>();
        hotkeys = keys.get();
        fakes.services->hotkeys = std::move(keys);
        shell = std::make_unique<DesktopShell>(settings, false, std::move(fakes.services));
        shell->initWindow();
        root = std::make_unique<OlvaApp>(
            settings, updater, AppConfig::forTests(platform.origin()), *shell, *fakes.opener);
        root->start({});
        ASSERT_TRUE(waitUntil([&] { return shell->app() && shell->copilotPage(); }, 20000));
    }
    void TearDown() override
    {
        if (auto *introduction = this->introduction())
            introduction->reject();
    }

    QWebEnginePage *page() const { return root->appShell()->webPage(); }
    QVariant eval(const QString &script) { return evalInPage(page(), script); }
    bool waitForScript(const QString &script, int timeoutMs = 15000)
    {
        return waitForPageScript(page(), script, timeoutMs);
    }
    void click(const char *button) { eval(QStringLiteral("document.getElementById('%1').click()").arg(s(button))); }
    void fill(const char *field, const QString &value)
    {
        eval(QStringLiteral("document.getElementById('%1').value = %2")
                 .arg(s(field),
                     QString::fromUtf8(QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact))
                         .mid(1)
                         .chopped(1)));
    }
    bool openLab()
    {
        root->appShell()->navigate(s("/api/dev/sign-in?user=ada&next=/lab"));
        return waitForScript(
            s("location.pathname === '/lab' && window.olvaDesktop?.copilot?.state?.available === true"), 20000);
    }
    bool waitForPreferences(const char *section)
    {
        const auto loaded = [&] {
            return page()->url().path() == u"/preferences" && page()->url().query() == s("section=") + s(section);
        };
        return platform.waitForRequest(s("GET /preferences")) && waitUntil(loaded);
    }
    CopilotIntroduction *introduction() const
    {
        for (auto *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<CopilotIntroduction *>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
    CopilotOverlayApp *overlay() const
    {
        return qobject_cast<CopilotOverlayApp *>(shell->copilotOverlay()->window().window());
    }
    bool overlayShows(const char *phase)
    {
        return waitUntil(
            [&] { return overlay() && overlay()->isVisible() && overlay()->reading().phase() == s(phase); }, 15000);
    }

    TempHome home;
    PreferencesStore store { home.preferencesPath() };
    DesktopSettings settings { store };
    DevplatformProcess platform;
    FakePlatform fakes;
    FakeCaptureChannel *channel = nullptr;
    FakeGlobalHotkeys *hotkeys = nullptr;
    Updater updater { s("0.1.0"), QUrl(s("http://127.0.0.1:9")), createUpdateInstaller() };
    std::unique_ptr<DesktopShell> shell;
    std::unique_ptr<OlvaApp> root;
};

TEST_F(CopilotLabPage, EveryCopilotControlOfTheLabReachesTheShellAndTheOverlay)
{
    ASSERT_TRUE(openLab());
    click("btn-copilot-on");
    ASSERT_TRUE(
        waitForScript(s("olvaDesktop.copilot.state.enabled === true && olvaDesktop.copilot.state.overlay === true")));
    ASSERT_TRUE(overlayShows("ready"));

    fill("copilot-key", s("proactiveLevel"));
    fill("copilot-value", s("eager"));
    click("btn-copilot-set");
    ASSERT_TRUE(waitForScript(s("olvaDesktop.copilot.state.level === 'eager'")));
    EXPECT_TRUE(waitUntil([&] { return overlay()->reading().settings().value(u"proactiveLevel") == s("eager"); }));

    click("btn-copilot-overlay");
    ASSERT_TRUE(waitForScript(s("olvaDesktop.copilot.state.overlay === false")));
    EXPECT_FALSE(overlay()->isVisible());
    click("btn-copilot-overlay");
    ASSERT_TRUE(waitForScript(s("olvaDesktop.copilot.state.overlay === true")));

    click("btn-copilot-session");
    ASSERT_TRUE(waitForScript(s("olvaDesktop.copilot.state.phase === 'live'"), 20000));
    ASSERT_TRUE(overlayShows("live"));
    // A question asked in the overlay comes back as a card in it.
    overlay()->showView(CopilotOverlayApp::View::Panel);
    overlay()->askField()->setText(s("What is on the agenda?"));
    overlay()->sendQuestion();
    ASSERT_TRUE(waitUntil([&] { return overlay()->reading().cards().size() >= 2; }, 15000));
    click("btn-copilot-session");
    ASSERT_TRUE(waitForScript(s("olvaDesktop.copilot.state.phase === 'ready'"), 20000));
    EXPECT_TRUE(waitUntil([&] { return overlay()->reading().map(s("lastSaved")).has_value(); }));

    fill("permission-name", s("screenRecording"));
    const auto before = channel->methodsCalled().size();
    click("btn-permission-request");
    ASSERT_TRUE(waitUntil([&] { return channel->methodsCalled().mid(before).contains(s("requestPermission")); }));
    EXPECT_EQ(
        channel->calls.at(channel->methodsCalled().indexOf(s("requestPermission"), before)).argument, s("screen"));
    const auto afterRequest = channel->methodsCalled().size();
    click("btn-copilot-refresh");
    EXPECT_TRUE(waitUntil([&] { return channel->methodsCalled().mid(afterRequest).contains(s("permissions")); }));

    click("btn-copilot-off");
    ASSERT_TRUE(
        waitForScript(s("olvaDesktop.copilot.state.enabled === false && olvaDesktop.copilot.state.overlay === false")));
    EXPECT_TRUE(waitUntil([&] { return !overlay()->isVisible(); }));

    fill("copilot-section", s("shortcuts"));
    click("btn-copilot-settings");
    EXPECT_TRUE(waitForPreferences("shortcuts"));
}

TEST_F(CopilotLabPage, TheIntroductionTurnsCopilotOnOnceAndTheHotkeysFollowIt)
{
    ASSERT_TRUE(waitUntil([&] { return introduction() != nullptr; }, 10000));
    EXPECT_TRUE(root->appShell()->loaded()) << "the introduction follows the first page";
    EXPECT_TRUE(shell->copilotSettings()->introduced());
    const HotKey overlayKeys { HotKey::Control | HotKey::Option, Qt::Key_Space };
    ASSERT_TRUE(hotkeys->press(overlayKeys));
    ASSERT_TRUE(hotkeys->release(overlayKeys));
    EXPECT_FALSE(shell->copilotOverlay()->isShown()) << "the keys do nothing while Copilot is off";

    introduction()->findChild<QAbstractButton *>(s("turnOn"))->click();
    ASSERT_TRUE(waitUntil([&] { return shell->copilotOverlay()->isShown(); }));
    EXPECT_TRUE(shell->copilotSettings()->raw(CopilotToggle::Enabled));
    EXPECT_TRUE(waitForPreferences("copilot"));

    ASSERT_TRUE(hotkeys->press(overlayKeys) && hotkeys->release(overlayKeys));
    EXPECT_TRUE(waitUntil([&] { return !shell->copilotOverlay()->isShown(); }));
    const HotKey pauseKeys { HotKey::Control | HotKey::Option, Qt::Key_P };
    EXPECT_TRUE(hotkeys->registered().values().contains(pauseKeys));
    const HotKey askKeys { HotKey::Control | HotKey::Option, Qt::Key_Return };
    ASSERT_TRUE(hotkeys->press(askKeys) && hotkeys->release(askKeys));
    // Not signed in: the overlay comes up and the session fails to start with the reason.
    EXPECT_TRUE(waitUntil([&] { return shell->copilotOverlay()->isShown(); }));
    EXPECT_TRUE(waitUntil([&] { return shell->copilot()->phase() == CopilotPhase::Error; }, 15000));
}
} // namespace
