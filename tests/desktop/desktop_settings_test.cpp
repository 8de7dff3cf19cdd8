#include "desktop/desktop_settings.h"

#include "config/preferences_store.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {
TEST(DesktopSettings, FreshInstallDefaults)
{
    TempHome home;
    PreferencesStore store(home.preferencesPath());
    DesktopSettings settings(store);
    EXPECT_EQ(settings.windowWidth(), std::nullopt);
    EXPECT_EQ(settings.windowHeight(), std::nullopt);
    EXPECT_TRUE(settings.keepRunningInBackground());
    EXPECT_TRUE(settings.autoUpdate());
    EXPECT_TRUE(settings.voiceShortcut());
    EXPECT_FALSE(settings.floatingPet());
    EXPECT_EQ(settings.companion(), std::nullopt);
}

TEST(DesktopSettings, SettingsSurviveARestartOfTheStore)
{
    TempHome home;
    {
        PreferencesStore store(home.preferencesPath());
        DesktopSettings settings(store);
        settings.saveWindowSize(1000, 700);
        settings.setKeepRunningInBackground(false);
        settings.setAutoUpdate(false);
        settings.setVoiceShortcut(false);
        settings.setFloatingPet(true);
        settings.saveCompanion(QStringList{"scope", "p1", "Ann", "3"});
    }
    PreferencesStore store(home.preferencesPath());
    DesktopSettings settings(store);
    EXPECT_EQ(settings.windowWidth(), 1000);
    EXPECT_EQ(settings.windowHeight(), 700);
    EXPECT_FALSE(settings.keepRunningInBackground());
    EXPECT_FALSE(settings.autoUpdate());
    EXPECT_FALSE(settings.voiceShortcut());
    EXPECT_TRUE(settings.floatingPet());
    EXPECT_EQ(settings.companion(), (QStringList{"scope", "p1", "Ann", "3"}));
}

TEST(DesktopSettings, CompanionCountsOnlyWithExactlyFourEntries)
{
    TempHome home;
    PreferencesStore store(home.preferencesPath());
    DesktopSettings settings(store);
    store.setStringList("desktop.companion", {"scope", "p1", "Ann"});
    EXPECT_EQ(settings.companion(), std::nullopt);
    store.setStringList("desktop.companion", {"scope", "p1", "Ann", "3", "extra"});
    EXPECT_EQ(settings.companion(), std::nullopt);
}

TEST(DesktopSettings, SavingNoCompanionRemovesTheKey)
{
    TempHome home;
    PreferencesStore store(home.preferencesPath());
    DesktopSettings settings(store);
    settings.saveCompanion(QStringList{"s", "p", "n", "1"});
    settings.saveCompanion(std::nullopt);
    EXPECT_FALSE(store.contains("desktop.companion"));
    EXPECT_EQ(settings.companion(), std::nullopt);
}
} // namespace
