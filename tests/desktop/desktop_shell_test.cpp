#include "config/preferences_store.h"
#include "copilot/copilot_controller.h"
#include "copilot/copilot_overlay_host.h"
#include "copilot/copilot_settings.h"
#include "desktop/desktop_settings.h"
#include "desktop/desktop_shell.h"
#include "desktop/main_window.h"
#include "platform/fakes/fake_capture_channel.h"
#include "platform/fakes/fake_global_hotkeys.h"
#include "platform/fakes/fake_tray.h"
#include "support/fake_platform.h"
#include "support/test_env.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace {
const HotKey kVoiceKeys { HotKey::Command | HotKey::Shift, Qt::Key_Space };
const HotKey kFloatingKeys { HotKey::Command | HotKey::Option | HotKey::Shift, Qt::Key_P };

// A shell on fakes; table rows build one each.
struct ShellRig {
    TempHome home;
    PreferencesStore store { home.preferencesPath() };
    DesktopSettings settings { store };
    FakePlatform platform;
    FakeTray *tray = nullptr;
    FakeGlobalHotkeys *hotkeys = nullptr;
    std::unique_ptr<DesktopShell> shell;
    // What reached the page host and the updater, in order.
    QStringList calls;

    ShellRig()
    {
        auto fakeTray = std::make_unique<FakeTray>();
        tray = fakeTray.get();
        platform.services->tray = std::move(fakeTray);
        auto fakeHotkeys = std::make_unique<FakeGlobalHotkeys>();
        hotkeys = fakeHotkeys.get();
        platform.services->hotkeys = std::move(fakeHotkeys);
    }

    // Launched in the background, so that a test sees what brings the window forward.
    void start()
    {
        shell = std::make_unique<DesktopShell>(settings, true, std::move(platform.services));
        shell->initWindow();
        shell->setAppCalls(recordingCalls());
        shell->attach(nullptr);
    }

    QString windowState() const
    {
        return shell->window() && shell->window()->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden");
    }

    DesktopShell::AppCalls recordingCalls()
    {
        DesktopShell::AppCalls app;
        app.voice = [this](bool pressed) {
            calls << (pressed ? QStringLiteral("voice pressed") : QStringLiteral("voice released"));
        };
        app.openAssistant = [this] { calls << QStringLiteral("assistant-open, window ") + windowState(); };
        app.checkForUpdates = [this] { calls << QStringLiteral("check for updates"); };
        app.openPreferences = [this] { calls << QStringLiteral("preferences, window ") + windowState(); };
        return app;
    }

    bool quitFinished()
    {
        return waitUntil([&] { return shell->window() == nullptr; });
    }
};

struct ShellFixture : testing::Test, ShellRig { };

TEST_F(ShellFixture, TrayMenuListsItsItemsInOrderWithLinuxShortcuts)
{
    start();
    ASSERT_TRUE(tray->shown());
    EXPECT_TRUE(shell->trayReady());
    EXPECT_FALSE(tray->iconEmpty());
    EXPECT_EQ(tray->tooltip(), QStringLiteral("Olva"));
    QStringList menu;
    for (const auto &item : tray->items())
        menu << (item.key.isEmpty() ? QStringLiteral("-") : item.key + u'=' + item.label);
    const QStringList expected {
        QStringLiteral("open=Open Olva"),
        QStringLiteral("voice=Talk to Olva (Ctrl+Shift+Space)"),
        QStringLiteral("-"),
        QStringLiteral("copilot-overlay=Show or hide Olva Copilot (Super+Alt+Space)"),
        QStringLiteral("copilot-session=Start or end a Copilot session"),
        QStringLiteral("copilot-pause=Pause or resume capture (Super+Alt+P)"),
        QStringLiteral("-"),
        QStringLiteral("updates=Check for updates"),
        QStringLiteral("settings=Settings…"),
        QStringLiteral("-"),
        QStringLiteral("quit=Quit Olva"),
    };
    EXPECT_EQ(menu, expected);
}

TEST_F(ShellFixture, TrayItemsAct)
{
    struct Case {
        const char *key;
        QStringList calls;
        const char *window;
    };
    const Case cases[] = {
        { "open", {}, "shown" },
        { "voice", { QStringLiteral("assistant-open, window shown") }, "shown" },
        // Copilot is off: its items bring the window forward on Copilot's settings.
        { "copilot-overlay", {}, "shown" },
        { "copilot-session", {}, "shown" },
        { "copilot-pause", {}, "shown" },
        { "updates", { QStringLiteral("check for updates") }, "hidden" },
        { "settings", { QStringLiteral("preferences, window shown") }, "shown" },
        { "no-such-item", {}, "hidden" },
    };
    start();
    for (const auto &row : cases) {
        SCOPED_TRACE(row.key);
        shell->window()->hide();
        calls.clear();
        tray->click(QString::fromLatin1(row.key));
        EXPECT_EQ(calls, row.calls);
        EXPECT_EQ(windowState(), QString::fromLatin1(row.window));
    }
}

TEST_F(ShellFixture, CopilotTrayItemsRunTheControllerOnceCopilotIsOn)
{
    auto capture = std::make_unique<FakeCaptureChannel>();
    auto *channel = capture.get();
    channel->permissions.insert(QStringLiteral("screen"), false);
    platform.services->capture = std::move(capture);
    start();
    ASSERT_TRUE(waitUntil([&] { return shell->copilot() && shell->copilot()->phase() == CopilotPhase::Off; }));
    EXPECT_TRUE(shell->copilotSettings()->granted(CopilotPermission::Microphone));

    shell->copilotSettings()->set(CopilotToggle::Enabled, true);
    tray->click(QStringLiteral("copilot-session"));
    // No signed-in page to ask for credentials.
    ASSERT_TRUE(waitUntil([&] { return shell->copilot()->phase() == CopilotPhase::Error; }));
    EXPECT_EQ(shell->copilot()->problem(), QStringLiteral("Sign in to Olva to use Copilot."));
    EXPECT_EQ(windowState(), QStringLiteral("hidden"));

    shell->requestPermission(QStringLiteral("screenRecording"));
    EXPECT_EQ(channel->methodsCalled().mid(channel->methodsCalled().indexOf(QStringLiteral("requestPermission"))),
        (QStringList { QStringLiteral("requestPermission"), QStringLiteral("permissions"),
            QStringLiteral("openPermissionSettings") }));
    EXPECT_EQ(channel->calls.last().argument, QStringLiteral("screen"));
}

TEST_F(ShellFixture, CopilotOverlayTrayItemAndKeyToggleTheOverlayWhileCopilotIsOn)
{
    platform.services->capture = std::make_unique<FakeCaptureChannel>();
    start();
    ASSERT_TRUE(waitUntil([&] { return shell->copilotOverlay() != nullptr; }));
    const HotKey overlayKeys { HotKey::Control | HotKey::Option, Qt::Key_Space };
    EXPECT_TRUE(hotkeys->registered().values().contains(overlayKeys));
    shell->copilotSettings()->set(CopilotToggle::Enabled, true);
    // The pill is kept by default: turning Copilot on shows it.
    ASSERT_TRUE(waitUntil([&] { return shell->copilotOverlay()->isShown(); }));
    tray->click(QStringLiteral("copilot-overlay"));
    EXPECT_FALSE(shell->copilotOverlay()->isShown());
    ASSERT_TRUE(hotkeys->press(overlayKeys) && hotkeys->release(overlayKeys));
    EXPECT_TRUE(waitUntil([&] { return shell->copilotOverlay()->isShown(); }));
    EXPECT_EQ(windowState(), QStringLiteral("hidden")) << "the overlay never brings the main window";
}

TEST_F(ShellFixture, QuitFromTheTrayReleasesEverythingAndClosesTheWindow)
{
    start();
    ASSERT_FALSE(hotkeys->registered().isEmpty());
    tray->click(QStringLiteral("quit"));
    ASSERT_TRUE(quitFinished());
    EXPECT_FALSE(tray->shown());
    EXPECT_TRUE(hotkeys->registered().isEmpty());
}

TEST_F(ShellFixture, VoiceKeyIsPushToTalk)
{
    start();
    ASSERT_TRUE(hotkeys->press(kVoiceKeys));
    const QStringList onPress { QStringLiteral("voice pressed"), QStringLiteral("assistant-open, window shown") };
    EXPECT_EQ(calls, onPress);
    ASSERT_TRUE(hotkeys->release(kVoiceKeys));
    EXPECT_EQ(calls, onPress + QStringList { QStringLiteral("voice released") });
}

TEST_F(ShellFixture, VoiceShortcutFollowsThePreference)
{
    start();
    const auto &voice = DesktopShell::voiceHotKey().identifier;
    ASSERT_TRUE(hotkeys->isRegistered(voice));
    settings.setVoiceShortcut(false);
    shell->applyVoiceShortcut();
    EXPECT_FALSE(hotkeys->isRegistered(voice));
    EXPECT_FALSE(hotkeys->press(kVoiceKeys));
    settings.setVoiceShortcut(true);
    shell->applyVoiceShortcut();
    EXPECT_EQ(hotkeys->registered().value(voice), kVoiceKeys);
}

TEST_F(ShellFixture, AKeyHeldElsewhereIsMissingAndAttachGoesOn)
{
    hotkeys->heldElsewhere = { kVoiceKeys };
    start();
    EXPECT_FALSE(hotkeys->isRegistered(DesktopShell::voiceHotKey().identifier));
    EXPECT_EQ(hotkeys->registered().value(DesktopShell::floatingHotKey().identifier), kFloatingKeys);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ShellFixture, ClosingHidesTheWindowAndTellsOnce)
{
    start();
    shell->showWindow();
    shell->window()->close();
    EXPECT_EQ(windowState(), QStringLiteral("hidden"));
    shell->showWindow();
    shell->window()->close();
    EXPECT_EQ(windowState(), QStringLiteral("hidden"));
    ASSERT_EQ(platform.notifier->shown().size(), 1);
    EXPECT_EQ(platform.notifier->shown().first().title, QStringLiteral("Olva is still running"));
    EXPECT_EQ(platform.notifier->shown().first().body,
        QStringLiteral("Find it in the system tray. Quit from there to close it fully."));
    waitUntil([] { return false; }, 100);
    EXPECT_NE(shell->window(), nullptr);
}

TEST_F(ShellFixture, ClosingQuitsWithoutBackgroundRunningOrTray)
{
    struct Case {
        const char *name;
        bool background;
        bool trayHost;
    };
    const Case cases[] = {
        { "background running off", false, true },
        { "no tray host", true, false },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        ShellRig fixture;
        fixture.settings.setKeepRunningInBackground(row.background);
        fixture.tray->hostPresent = row.trayHost;
        fixture.start();
        EXPECT_EQ(fixture.shell->trayReady(), row.trayHost);
        fixture.shell->showWindow();
        fixture.shell->window()->close();
        EXPECT_TRUE(fixture.quitFinished());
        EXPECT_TRUE(fixture.platform.notifier->shown().isEmpty());
    }
}

TEST_F(ShellFixture, ANotificationClickBringsTheWindowForwardThenActs)
{
    start();
    shell->notify(QStringLiteral("t"), QStringLiteral("b"),
        [this] { calls << QStringLiteral("action, window ") + windowState(); });
    ASSERT_EQ(platform.notifier->shown().size(), 1);
    EXPECT_TRUE(calls.isEmpty());
    platform.notifier->click(0);
    EXPECT_EQ(calls, QStringList { QStringLiteral("action, window shown") });
}

TEST_F(ShellFixture, QuitInstallsAHeldUpdateFirstAndQuitsEvenWhenThatFails)
{
    struct Case {
        const char *name;
        bool autoUpdate;
        QStringList calls;
    };
    const Case cases[] = {
        { "automatic updates on, install fails", true, { QStringLiteral("install") } },
        { "automatic updates off", false, {} },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        ShellRig fixture;
        fixture.settings.setAutoUpdate(row.autoUpdate);
        fixture.start();
        auto app = fixture.recordingCalls();
        app.installHeldUpdate = [&fixture]() -> QCoro::Task<std::optional<QString>> {
            fixture.calls << QStringLiteral("install");
            co_return QStringLiteral("Olva.app not found");
        };
        fixture.shell->setAppCalls(std::move(app));
        fixture.shell->quit();
        EXPECT_TRUE(fixture.quitFinished());
        EXPECT_EQ(fixture.calls, row.calls);
        EXPECT_FALSE(fixture.tray->shown());
    }
}
} // namespace
