// The main of test programs that need X or a session bus: each program runs on a
// display and a bus of its own.
#include "private_session.h"
#include "support/test_env.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || QByteArray(argv[i]).startsWith("--gtest_list_tests");
    if (!listing)
        privateSession().start();
    setHeadlessTestDefaults(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
