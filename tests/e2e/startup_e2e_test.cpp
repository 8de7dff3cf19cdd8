#include "client_process.h"
#include "devplatform_process.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {
TEST(StartupEndToEnd, ClientLoadsHomeFromThePlatform)
{
    TempHome home;
    DevplatformProcess platform;
    ASSERT_TRUE(platform.started());
    ClientProcess client(platform.origin(), home.path());
    EXPECT_TRUE(platform.waitForRequest(QStringLiteral("GET /home"))) << platform.requests().join(u'\n').toStdString();
}
} // namespace
