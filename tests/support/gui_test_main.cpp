#include <QApplication>

#include "support/test_env.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    setHeadlessTestDefaults(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
