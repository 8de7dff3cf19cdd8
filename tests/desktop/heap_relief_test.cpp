#include "desktop/heap_relief.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
struct HeapReliefTest : testing::Test {
    QWidget window;
    int releases = 0;
    HeapRelief relief { &window, [this] { ++releases; }, 0 };

    // The release runs from the event loop once its delay is over.
    bool releasedTimes(int count)
    {
        return waitUntil([&] { return releases == count; }, 2000);
    }
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

TEST_F(HeapReliefTest, LoadsInQuickSuccessionReleaseOnce)
{
    relief.pageFinished();
    relief.pageFinished();
    ASSERT_TRUE(releasedTimes(1));
    settle();
    EXPECT_EQ(releases, 1);
    relief.pageFinished();
    EXPECT_TRUE(releasedTimes(2));
}

TEST_F(HeapReliefTest, EveryHidingOfTheWindowReleases)
{
    window.show();
    settle();
    EXPECT_EQ(releases, 0);
    window.hide();
    ASSERT_TRUE(releasedTimes(1));
    window.show();
    window.hide();
    EXPECT_TRUE(releasedTimes(2));
}

TEST_F(HeapReliefTest, OtherWidgetsHidingReleaseNothing)
{
    QWidget other;
    other.show();
    other.hide();
    settle();
    EXPECT_EQ(releases, 0);
}
} // namespace
