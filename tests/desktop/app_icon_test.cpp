#include "config/app_config.h"
#include "support/temp_icon_theme.h"
#include "theme/app_icon.h"

#include <gtest/gtest.h>

namespace {
TEST(AppIcon, WindowAndTrayUseTheInstalledIconByTheAppIdentifier)
{
    TempIconTheme theme({ AppConfig::instance().appId });
    EXPECT_EQ(appIcon().name(), AppConfig::instance().appId);
    EXPECT_EQ(trayIcon().name(), AppConfig::instance().appId);
    EXPECT_FALSE(appIcon().pixmap(48).isNull());
}

TEST(AppIcon, WithoutAnInstalledIconTheBundledArtworkShows)
{
    TempIconTheme theme;
    for (const auto &icon : { appIcon(), trayIcon() }) {
        EXPECT_TRUE(icon.name().isEmpty());
        EXPECT_FALSE(icon.pixmap(48).isNull());
    }
}
} // namespace
