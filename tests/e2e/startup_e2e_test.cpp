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
    // A session ending (SIGTERM) quits in order, like "Quit Olva".
    ASSERT_TRUE(client.stop());
    EXPECT_EQ(client.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.process().exitCode(), 0);
}
} // namespace
