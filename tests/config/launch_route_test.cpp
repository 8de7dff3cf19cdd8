#include "config/launch_route.h"

#include <gtest/gtest.h>

namespace {
struct Case {
    const char *name;
    QStringList arguments;
    LaunchWindow window;
    bool background;
};

const Case kCases[] = {
    {"no_arguments_is_main", {}, LaunchWindow::Main, false},
    {"companion_root", {"multi_window", "7", "olva-digital-person"}, LaunchWindow::Companion, false},
    {"overlay_root", {"multi_window", "anything", "olva-copilot-overlay"}, LaunchWindow::CopilotOverlay, false},
    {"four_arguments_are_main", {"multi_window", "7", "x", "olva-digital-person"}, LaunchWindow::Main, false},
    {"other_first_argument_is_main", {"multi", "7", "olva-copilot-overlay"}, LaunchWindow::Main, false},
    {"background_first", {"--background", "x"}, LaunchWindow::Main, true},
    {"background_last", {"a", "b", "--background"}, LaunchWindow::Main, true},
    {"background_in_three_arguments", {"multi_window", "--background", "other"}, LaunchWindow::Main, true},
    {"unknown_window_name_is_main", {"multi_window", "1", "olva-nothing"}, LaunchWindow::Main, false},
};

class LaunchRouteTest : public testing::TestWithParam<Case> {};

TEST_P(LaunchRouteTest, Routes)
{
    const auto route = routeFor(GetParam().arguments);
    EXPECT_EQ(route.window, GetParam().window);
    EXPECT_EQ(route.background, GetParam().background);
}

INSTANTIATE_TEST_SUITE_P(Table, LaunchRouteTest, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LaunchRoute, KeepsTheLaunchingLink)
{
    const auto route = routeFor({"--background", "olva://auth/callback?code=abc"});
    EXPECT_EQ(route.link, QStringLiteral("olva://auth/callback?code=abc"));
}
} // namespace
