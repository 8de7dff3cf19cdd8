// The shell on this system's real services: an X display with a tray host, global
// key grabs and a notification server on the session bus.
#include "config/preferences_store.h"
#include "desktop/desktop_settings.h"
#include "desktop/desktop_shell.h"
#include "desktop/main_window.h"
#include "platform/linux/system_tray.h"
#include "platform/platform_services.h"
#include "private_session.h"
#include "support/test_env.h"
#include "support/wait.h"
#include "test_notification_service.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {
struct RealShellFixture : testing::Test {
    void SetUp() override
    {
        if (!privateSession().hasDisplay() || !privateSession().hasBus())
            GTEST_SKIP() << "no private X display and session bus (Xvfb or dbus-daemon missing)";
    }

    void start(bool background = false)
    {
        auto services = createPlatformServices();
        tray = static_cast<SystemTray *>(services->tray.get());
        shell = std::make_unique<DesktopShell>(settings, background, std::move(services));
        shell->initWindow();
        DesktopShell::AppCalls app;
        app.voice = [this](bool pressed) {
            calls << (pressed ? QStringLiteral("voice pressed") : QStringLiteral("voice released"));
        };
        app.openAssistant = [this] {
            calls << QStringLiteral("assistant-open, window ")
                    + (shell->window()->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
        };
        shell->setAppCalls(std::move(app));
        shell->attach(nullptr);
    }

    TempHome home;
    PreferencesStore store { home.preferencesPath() };
    DesktopSettings settings { store };
    std::unique_ptr<DesktopShell> shell;
    SystemTray *tray = nullptr;
    QStringList calls;
};

// Two pictures of the screen: the icon in the tray host, then with its menu open.
void saveScreenshots(DesktopShell &shell, SystemTray *tray, const QString &path)
{
    // Without a window manager the main window would cover the tray host.
    shell.window()->hide();
    waitUntil([] { return false; }, 500);
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    const auto icon = tray->icon()->geometry().center();
    runTool(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QString::number(icon.x()), QString::number(icon.y()), QStringLiteral("click"),
            QStringLiteral("3") });
    waitUntil([&] { return tray->icon()->contextMenu()->isVisible(); });
    waitUntil([] { return false; }, 300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QString(path).replace(QStringLiteral(".png"), QStringLiteral("-menu.png")));
    tray->icon()->contextMenu()->hide();
    shell.showWindow();
}

TEST_F(RealShellFixture, WithATrayHostClosingHidesTellsOnceAndAClickBringsTheWindowBack)
{
    TrayHost host;
    ASSERT_TRUE(host.ready());
    TestNotificationService notifications;
    ASSERT_TRUE(notifications.registered());
    start();
    ASSERT_TRUE(shell->trayReady());
    ASSERT_TRUE(waitUntil([&] { return TrayHost::holds(tray->icon()); }));
    if (const auto path = qEnvironmentVariable("OLVA_TRAY_SCREENSHOT"); !path.isEmpty())
        saveScreenshots(*shell, tray, path);

    shell->window()->close();
    shell->showWindow();
    shell->window()->close();
    ASSERT_TRUE(waitUntil([&] { return notifications.received().size() == 1; }));
    waitUntil([] { return false; }, 300);
    ASSERT_EQ(notifications.received().size(), 1);
    EXPECT_EQ(notifications.received().first().summary, QStringLiteral("Olva is still running"));
    EXPECT_FALSE(shell->window()->isVisible());

    notifications.invokeAction(notifications.received().first().id, QStringLiteral("default"));
    EXPECT_TRUE(waitUntil([&] { return shell->window()->isVisible(); }));
}

TEST_F(RealShellFixture, WithoutATrayHostClosingQuits)
{
    start();
    EXPECT_FALSE(shell->trayReady());
    shell->window()->close();
    EXPECT_TRUE(waitUntil([&] { return shell->window() == nullptr; }));
}

TEST_F(RealShellFixture, ATrayHostThatStartsLaterTakesTheIconAndClosingThenHides)
{
    start(true); // a login start, before the desktop's panel
    EXPECT_FALSE(shell->trayReady());
    EXPECT_EQ(tray->icon(), nullptr);

    TrayHost host;
    ASSERT_TRUE(host.ready());
    ASSERT_TRUE(waitUntil([&] { return shell->trayReady(); }, 3 * SystemTray::kHostWatchMs + 5000));
    ASSERT_TRUE(waitUntil([&] { return TrayHost::holds(tray->icon()); }));

    shell->showWindow();
    shell->window()->close();
    EXPECT_FALSE(shell->window()->isVisible());
    waitUntil([] { return false; }, 300);
    EXPECT_NE(shell->window(), nullptr) << "closing hid the window instead of quitting";
}

TEST_F(RealShellFixture, VoiceKeyIsPushToTalkOnTheDisplay)
{
    start();
    shell->window()->hide();
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), { QStringLiteral("keydown"), QStringLiteral("ctrl+shift+space") }));
    const QStringList onPress { QStringLiteral("voice pressed"), QStringLiteral("assistant-open, window shown") };
    ASSERT_TRUE(waitUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, onPress);
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), { QStringLiteral("keyup"), QStringLiteral("ctrl+shift+space") }));
    ASSERT_TRUE(waitUntil([&] { return calls.size() == 3; }));
    EXPECT_EQ(calls.last(), QStringLiteral("voice released"));
}
} // namespace
