#include "config/app_config.h"

#include <gtest/gtest.h>

namespace {
TEST(AppConfig, AppUriSplitsAnEncodedQueryFromThePath)
{
    const auto config = AppConfig::forTests(QUrl("https://app.olva.ai"));
    const auto url = config.appUri("/workers/team?person=a%20b");
    EXPECT_EQ(url.path(), QStringLiteral("/workers/team"));
    EXPECT_EQ(url.query(QUrl::FullyEncoded), QStringLiteral("person=a%20b"));
}

TEST(AppConfig, AppUriEncodesAQueryMap)
{
    const auto config = AppConfig::forTests(QUrl("https://app.olva.ai"));
    const auto url = config.appUri("/login", {{"error", "App Handoff&x"}});
    EXPECT_EQ(url.toString(QUrl::FullyEncoded), QStringLiteral("https://app.olva.ai/login?error=App%20Handoff%26x"));
    EXPECT_EQ(config.appUri("/home").toString(), QStringLiteral("https://app.olva.ai/home"));
}

TEST(AppConfig, OriginTextMatchesLocationOrigin)
{
    EXPECT_EQ(AppConfig::forTests(QUrl("https://app.olva.ai:443/")).webOriginText(), QStringLiteral("https://app.olva.ai"));
    EXPECT_EQ(AppConfig::forTests(QUrl("http://127.0.0.1:8787")).webOriginText(), QStringLiteral("http://127.0.0.1:8787"));
}
} // namespace
