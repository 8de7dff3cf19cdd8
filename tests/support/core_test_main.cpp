#include <QCoreApplication>

#include "support/test_env.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    setHeadlessTestDefaults(false);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
