#include "config/preferences_store.h"
#include "desktop/desktop_settings.h"
#include "desktop/desktop_shell.h"
#include "desktop/main_window.h"
#include "support/fake_platform.h"
#include "support/test_env.h"
#include "support/wait.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <limits>

namespace {
struct WindowFixture : testing::Test {
    TempHome home;
    PreferencesStore store{home.preferencesPath()};
    DesktopSettings settings{store};
    FakePlatform platform;

    std::unique_ptr<DesktopShell> makeShell(bool background = false)
    {
        auto shell = std::make_unique<DesktopShell>(settings, background, std::move(platform.services));
        shell->initWindow();
        return shell;
    }
};

TEST_F(WindowFixture, OpensAtTheDefaultSizeWithTitleAndMinimum)
{
    auto shell = makeShell();
    EXPECT_EQ(shell->window()->size(), QSize(1320, 860));
    EXPECT_EQ(shell->window()->minimumSize(), QSize(420, 600));
    EXPECT_EQ(shell->window()->windowTitle(), QStringLiteral("Olva"));
    EXPECT_TRUE(shell->window()->isVisible());
}

TEST_F(WindowFixture, RestoresASavedSizeEachDimensionOnItsOwn)
{
    settings.saveWindowSize(900, 700);
    EXPECT_EQ(makeShell()->window()->size(), QSize(900, 700));
    store.remove("desktop.h");
    EXPECT_EQ(makeShell()->window()->size(), QSize(900, 860));
}

TEST_F(WindowFixture, AStoredSizeIsHeldBetweenTheMinimumAndTheScreen)
{
    const auto available = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(available.size(), QSize(1600, 1000)) << "the test screen of offscreen_screen.json";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double width;
        double height;
        QSize opened;
    } cases[] = {
        { 900, 700, { 900, 700 } },
        { 5000, 700, { 1600, 700 } },
        { 1e300, 1e300, { 1600, 1000 } },
        { -1e300, -5, { 420, 600 } },
        { 0, 0, { 420, 600 } },
        { nan, nan, { 1320, 860 } },
        { infinity, -infinity, { 1320, 860 } },
        { 1599.6, 999.4, { 1600, 999 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " by " << c.height);
        settings.saveWindowSize(c.width, c.height);
        auto shell = makeShell();
        EXPECT_EQ(shell->window()->size(), c.opened);
    }
}

TEST_F(WindowFixture, CannotBeMadeSmallerThanTheMinimum)
{
    auto shell = makeShell();
    shell->window()->resize(300, 300);
    EXPECT_EQ(shell->window()->size(), QSize(420, 600));
}

TEST_F(WindowFixture, ResizingSavesTheSize)
{
    auto shell = makeShell();
    shell->window()->resize(1000, 700);
    ASSERT_TRUE(waitUntil([&] { return settings.windowWidth() == 1000.0; }));
    EXPECT_EQ(settings.windowHeight(), 700);
}

TEST_F(WindowFixture, BackgroundLaunchStaysHidden)
{
    auto shell = makeShell(true);
    EXPECT_FALSE(shell->window()->isVisible());
    EXPECT_EQ(settings.windowWidth(), std::nullopt);
}

TEST_F(WindowFixture, CloseButtonIsHandledByTheShell)
{
    auto shell = makeShell();
    QSignalSpy closeRequests(shell->window(), &MainWindow::closeRequested);
    MainWindow *window = shell->window();
    QObject::disconnect(window, &MainWindow::closeRequested, shell.get(), nullptr);
    window->close();
    EXPECT_EQ(closeRequests.count(), 1);
    EXPECT_TRUE(window->isVisible());
}
} // namespace
