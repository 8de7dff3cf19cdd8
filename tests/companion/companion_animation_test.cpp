#include "desktop/companion/companion_animation.h"
#include "fake_companion_clock.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
// A window on a 1000-pixel-wide screen that records where the animation moves it.
struct FakeWindow {
    QRect bounds { 600, 500, 210, 250 };
    int leftmost = 0;
    int rightmost = 1000 - 210;
    bool blocked = false;
    bool hover = false;
    bool pet = false;
    QList<QPoint> moves;

    CompanionAnimation::Window window()
    {
        CompanionAnimation::Window w;
        w.emoteBlocked = [this] { return blocked; };
        w.strollBlocked = [this] { return hover; };
        w.isPet = [this] { return pet; };
        w.bounds = [this] { return bounds; };
        w.leftRange = [this] { return std::pair { leftmost, rightmost }; };
        w.moveTo = [this](QPoint p) {
            moves.append(p);
            bounds.moveTopLeft(p);
        };
        return w;
    }
};

class Schedules : public testing::Test {
protected:
    void make(std::uint32_t seed = 7)
    {
        animation = std::make_unique<CompanionAnimation>(clock, seed);
        animation->setWindow(window.window());
        animation->start();
    }
    void SetUp() override { make(); }

    FakeCompanionClock clock;
    FakeWindow window;
    std::unique_ptr<CompanionAnimation> animation;
};

TEST_F(Schedules, FallsAsleepAfterThreeMinutesAndWakesWithASmileAndAHop)
{
    window.blocked = true; // no emotes in the way
    clock.advance(180000);
    EXPECT_FALSE(animation->sleeping());
    int redraws = 0;
    QObject::connect(animation.get(), &CompanionAnimation::changed, [&] { ++redraws; });
    clock.advance(5300);
    EXPECT_TRUE(animation->sleeping());
    EXPECT_GE(redraws, 1) << "the next face tick redraws to show the sleep";
    EXPECT_EQ(animation->face(), 0);
    EXPECT_DOUBLE_EQ(companion_motion::pose(1, 0, 0, CompanionAct::None, true, false, false).lift, 2);

    animation->wake();
    EXPECT_FALSE(animation->sleeping());
    EXPECT_EQ(animation->emote(), "😃");
    EXPECT_EQ(animation->frameInterval(), CompanionAnimation::kMotionFrameMs) << "the hop runs";
    clock.advance(2400);
    EXPECT_EQ(animation->emote(), "");
    EXPECT_EQ(animation->frameInterval(), CompanionAnimation::kIdleFrameMs);
}

TEST_F(Schedules, AWakeWhileAwakeShowsNothing)
{
    clock.advance(1000);
    animation->wake();
    EXPECT_EQ(animation->emote(), "");
}

TEST_F(Schedules, ARobotCyclesItsRowsFacesEvery5200Ms)
{
    window.blocked = true;
    QList<int> faces;
    for (int i = 0; i < 7; ++i) {
        clock.advance(5200);
        faces.append(animation->face());
    }
    EXPECT_EQ(faces, (QList<int> { 1, 2, 3, 4, 5, 0, 1 }));
}

TEST_F(Schedules, APetBlinks)
{
    window.blocked = true;
    window.pet = true;
    clock.advance(5199);
    EXPECT_EQ(animation->face(), 0);
    clock.advance(1);
    EXPECT_EQ(animation->face(), 1);
    clock.advance(199);
    EXPECT_EQ(animation->face(), 1);
    clock.advance(1);
    EXPECT_EQ(animation->face(), 2);
    clock.advance(949);
    EXPECT_EQ(animation->face(), 2);
    clock.advance(1);
    EXPECT_EQ(animation->face(), 0);
    clock.advance(5199);
    EXPECT_EQ(animation->face(), 0);
    clock.advance(1);
    EXPECT_EQ(animation->face(), 1);
}

TEST_F(Schedules, EmotesComeEvery9To16SecondsAndHoldTheirTime)
{
    // Several seeds: the first emote lands in its window and is held 2.6 s (3.4 s for a walk).
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        make(seed);
        qint64 waited = 0;
        while (animation->emote().isEmpty() && waited <= 17000) {
            clock.advance(100);
            waited += 100;
        }
        ASSERT_FALSE(animation->emote().isEmpty()) << "seed " << seed;
        EXPECT_GE(waited, 9000) << "seed " << seed;
        EXPECT_LE(waited, 16000) << "seed " << seed;
        const auto text = animation->emote();
        const bool walk = text.startsWith(QStringLiteral("🚶"));
        clock.advance((walk ? 3400 : 2600) - 200);
        EXPECT_EQ(animation->emote(), text) << "seed " << seed;
        clock.advance(200);
        EXPECT_NE(animation->emote(), text) << "seed " << seed;
        animation.reset();
    }
}

TEST_F(Schedules, ANewEmoteRestartsTheHold)
{
    animation->showEmote("first", CompanionAct::None, 2400);
    clock.advance(1000);
    animation->showEmote("second", CompanionAct::None, 2400);
    clock.advance(2000);
    EXPECT_EQ(animation->emote(), "second");
    clock.advance(400);
    EXPECT_EQ(animation->emote(), "");
}

TEST_F(Schedules, NoEmoteWhileBlocked)
{
    window.blocked = true;
    for (int i = 0; i < 120; ++i) {
        clock.advance(1000);
        ASSERT_EQ(animation->emote(), "") << "at second " << i;
    }
}

TEST_F(Schedules, AStrollTurnsAtTheEdgesAndStaysOnScreen)
{
    const struct {
        const char *what;
        int left;
        int direction; // 1 right, -1 left, 0 either
    } cases[] = {
        { "at the left edge", 0, 1 },
        { "159 from the left edge", 159, 1 },
        { "at the right edge", 790, -1 },
        { "near the right edge", 700, -1 },
        { "170 from the left edge, where a long stroll left would leave the screen", 170, 0 },
        { "170 from the right edge", 620, 0 },
    };
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        for (const auto &c : cases) {
            make(seed);
            window.moves.clear();
            window.bounds.moveLeft(c.left);
            animation->stroll();
            EXPECT_EQ(animation->motion(), CompanionAct::Walk);
            clock.advance(60 * 45);
            ASSERT_EQ(window.moves.size(), 60) << c.what;
            const int end = window.moves.last().x();
            if (c.direction != 0) {
                EXPECT_EQ(end > c.left, c.direction > 0) << c.what << " seed " << seed;
                EXPECT_EQ(animation->facingLeft(), c.direction < 0) << c.what;
            }
            for (const auto &p : window.moves) {
                EXPECT_GE(p.x(), window.leftmost) << c.what << " seed " << seed;
                EXPECT_LE(p.x(), window.rightmost) << c.what << " seed " << seed;
                EXPECT_EQ(p.y(), 500) << "the height never changes";
            }
            EXPECT_EQ(animation->motion(), CompanionAct::None) << "the walk ends with the stroll";
        }
    }
}

TEST_F(Schedules, AStrollStopsAtOnceWhenTheUserHovers)
{
    animation->stroll();
    clock.advance(10 * 45);
    const auto moved = window.moves.size();
    window.hover = true;
    clock.advance(45 * 60);
    EXPECT_LE(window.moves.size(), moved + 1);
    EXPECT_EQ(animation->motion(), CompanionAct::None);
    EXPECT_FALSE(animation->strolling());
}

TEST_F(Schedules, ReducedMotionKeepsOnlyTheTexts)
{
    animation->setStill(true);
    animation->showEmote("🎉", CompanionAct::Jump);
    EXPECT_EQ(animation->emote(), "🎉");
    EXPECT_EQ(animation->frameInterval(), 0) << "no frames at all";
    animation->showEmote("🚶", CompanionAct::Walk);
    animation->showEmote("💃", CompanionAct::Dance);
    animation->setBusy(true);
    clock.advance(60000);
    EXPECT_TRUE(window.moves.isEmpty()) << "no stroll";
    EXPECT_EQ(animation->motion(), CompanionAct::None);
    EXPECT_EQ(animation->face(), 0);
    EXPECT_EQ(animation->pose(), CompanionPose {});
}

TEST_F(Schedules, TypingFollowsTheBusyFlag)
{
    animation->setBusy(true);
    EXPECT_EQ(animation->motion(), CompanionAct::Type);
    clock.advance(10000);
    EXPECT_EQ(animation->motion(), CompanionAct::Type) << "it repeats without end";
    animation->setBusy(false);
    EXPECT_EQ(animation->motion(), CompanionAct::None);
}

TEST_F(Schedules, TheIdleBobWakesOnlyWhenItMovesAPixel)
{
    window.blocked = true;
    long lift = std::lround(animation->pose().lift);
    int wakeups = 0;
    for (qint64 elapsed = 0; elapsed < 2 * companion_motion::kBobMs;) {
        const int wait = animation->frameInterval();
        ASSERT_GE(wait, CompanionAnimation::kIdleFrameMs) << "never more than about 12 frames a second";
        clock.advance(wait);
        elapsed += wait;
        ++wakeups;
        const long now = std::lround(animation->pose().lift);
        EXPECT_NE(now, lift) << "a wake-up that moves nothing at " << elapsed;
        lift = now;
    }
    EXPECT_LE(wakeups, 11) << "five pixels up and five down in one cycle";
}

TEST_F(Schedules, AHiddenWindowRunsNoTimer)
{
    animation->setPaused(true);
    EXPECT_EQ(clock.pendingCount(), 0);
    animation->setPaused(false);
    EXPECT_EQ(clock.pendingCount(), 2) << "the face and emote schedules";
}

TEST(CompanionMotion, PosesFollowTheirFormulas)
{
    using companion_motion::pose;
    EXPECT_DOUBLE_EQ(companion_motion::easeInOut(0), 0);
    EXPECT_NEAR(companion_motion::easeInOut(0.5), 0.5, 1e-6);
    EXPECT_DOUBLE_EQ(companion_motion::easeInOut(1), 1);
    EXPECT_LT(companion_motion::easeInOut(0.2), 0.2) << "eases in";
    EXPECT_DOUBLE_EQ(pose(1, 0, 0, CompanionAct::None, false, false, false).lift, 5);
    EXPECT_NEAR(pose(0, 0.5, 0, CompanionAct::None, false, false, false).lift, 18, 1e-9);
    EXPECT_NEAR(pose(0, 0, 1.0 / 16, CompanionAct::Dance, false, false, false).dx, 10 * std::sin(M_PI / 4), 1e-9);
    EXPECT_NEAR(pose(0, 0, 0.5, CompanionAct::Spin, false, false, true).mirror, 1, 1e-9) << "half a spin faces right";
    EXPECT_DOUBLE_EQ(pose(0, 0, 0, CompanionAct::None, false, false, true).mirror, -1);
    EXPECT_NEAR(pose(0, 0, 1.0 / 12, CompanionAct::Wave, false, false, false).tilt, 0.18, 1e-9);
    EXPECT_EQ(pose(1, 0.5, 0.3, CompanionAct::Dance, false, true, false), CompanionPose {});
}
} // namespace
