#include "copilot/copilot_overlay_host.h"
#include "copilot_world.h"
#include "support/finish_task.h"

#include <QElapsedTimer>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
using namespace std::chrono_literals;

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// A stand-in overlay window: records what the host sends, says "ready" when told to.
class FakeOverlay final : public QObject {
public:
    FakeOverlay(const QString &name, bool saysReady)
        : channel(name, WindowChannel::Side::Window)
    {
        channel.setHandler([this](const QString &method, const QJsonValue &argument) {
            if (method == u"state")
                states.append(argument.toObject());
            else if (method == u"visible")
                visible.append(argument.toBool());
            return QJsonValue();
        });
        if (saysReady)
            QCoro::connect(channel.call(s("ready")), this, [](const Result<QJsonValue> &) {});
    }
    WindowChannel channel;
    QList<QJsonObject> states;
    QList<bool> visible;
};

class OverlayHostTest : public ::testing::Test {
protected:
    OverlayHostTest()
    {
        w.settings.set(CopilotToggle::Enabled, false);
        CopilotOverlayHost::Calls calls;
        calls.openPreferences = [this](const QString &section) { asked << s("preferences ") + section; };
        calls.requestPermission
            = [this](CopilotPermission permission) { asked << s("permission ") + copilot_names::name(permission); };
        calls.openMeeting = [this](const QString &id) { asked << s("meeting ") + id; };
        host = std::make_unique<CopilotOverlayHost>(
            w.controller, w.settings, std::move(calls), [this](const QString &name) {
                ++made;
                auto window = std::make_unique<FakeOverlay>(name, saysReady);
                overlay = window.get();
                return window;
            });
    }
    void act(QJsonObject action) { host->act(action); }
    bool shownWithState()
    {
        return waitUntil([&] { return overlay && overlay->visible.value(0) && !overlay->states.isEmpty(); });
    }

    CopilotWorld w;
    bool saysReady = true;
    int made = 0;
    QPointer<FakeOverlay> overlay;
    QStringList asked;
    std::unique_ptr<CopilotOverlayHost> host;
};

TEST_F(OverlayHostTest, TurningCopilotOnWithThePillKeptShowsTheWindowOnceWithItsState)
{
    host->sync();
    EXPECT_EQ(made, 0) << "no window while Copilot is off";
    w.settings.set(CopilotToggle::Enabled, true);
    ASSERT_TRUE(shownWithState());
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(host->isShown());
    EXPECT_EQ(overlay->states.last(), w.controller.overlayState());
    w.settings.set(CopilotToggle::Enabled, false);
    ASSERT_TRUE(waitUntil([&] { return overlay->visible.size() == 2; }));
    EXPECT_FALSE(overlay->visible.last());
    EXPECT_FALSE(host->isShown());
}

TEST_F(OverlayHostTest, WithoutThePillTheOverlayFollowsTheSession)
{
    w.settings.set(CopilotToggle::KeepPill, false);
    w.settings.set(CopilotToggle::Enabled, true);
    host->sync();
    EXPECT_EQ(made, 0);
    ASSERT_TRUE(w.startLive());
    ASSERT_TRUE(shownWithState());
    ASSERT_TRUE(waitUntil([&] { return overlay->states.last().value(u"phase") == s("live"); }));
    w.controller.stop();
    ASSERT_TRUE(waitUntil([&] { return overlay->visible.last() == false; }));
    EXPECT_FALSE(host->isShown());
    EXPECT_EQ(made, 1);
}

TEST_F(OverlayHostTest, AWindowThatNeverSaysReadyIsGivenUpAndTheNextShowTriesAgain)
{
    saysReady = false;
    host->window().setReadyWait(50ms);
    QCoro::waitFor(host->show());
    EXPECT_FALSE(host->isShown());
    EXPECT_FALSE(overlay) << "the silent window was left behind";
    saysReady = true;
    QCoro::waitFor(host->show());
    EXPECT_TRUE(host->isShown());
    EXPECT_EQ(made, 2);
}

TEST_F(OverlayHostTest, ABurstOfChangesIsPushedAtMostOncePer40MsEndingWithTheFinalState)
{
    w.settings.set(CopilotToggle::Enabled, true);
    ASSERT_TRUE(shownWithState());
    ASSERT_TRUE(waitUntil([&] { return !overlay->states.isEmpty(); }));
    const auto before = overlay->states.size();
    // 1,000 changes spread over one second.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 1000; ++i) {
        while (clock.elapsed() < i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        w.settings.setOpacity(0.4 + (i % 60) / 100.0);
    }
    const auto spent = clock.elapsed();
    const auto finalState = w.controller.overlayState();
    ASSERT_TRUE(waitUntil([&] { return overlay->states.last() == finalState; }));
    waitUntil([] { return false; }, 100);
    const auto pushes = overlay->states.size() - before;
    // One push per started 40 ms, however long this machine took for the loop.
    const auto started = (spent + CopilotOverlayHost::kPushIntervalMs - 1) / CopilotOverlayHost::kPushIntervalMs;
    EXPECT_LE(pushes, started + 1) << "in " << spent << " ms";
    EXPECT_GE(pushes, 2);
    EXPECT_EQ(overlay->states.last(), finalState);
}

TEST_F(OverlayHostTest, ToggleStoresAFreeSwitchAndAsksForAMissingPermission)
{
    w.settings.set(CopilotToggle::Enabled, true);
    w.channel.permissions.insert(s("screen"), false);
    QCoro::waitFor(w.controller.refreshPermissions());
    w.settings.set(CopilotToggle::SystemAudio, false);
    act({ { s("action"), s("toggle") }, { s("key"), s("systemAudio") }, { s("value"), true } });
    EXPECT_FALSE(w.settings.raw(CopilotToggle::SystemAudio));
    EXPECT_EQ(asked, QStringList { s("permission screenRecording") });

    act({ { s("action"), s("toggle") }, { s("key"), s("liveTranscript") }, { s("value"), true } });
    EXPECT_TRUE(w.settings.raw(CopilotToggle::LiveTranscript));
    act({ { s("action"), s("toggle") }, { s("key"), s("liveTranscript") }, { s("value"), s("false") } });
    EXPECT_FALSE(w.settings.raw(CopilotToggle::LiveTranscript)) << "only true turns a switch on";
    act({ { s("action"), s("toggle") }, { s("key"), s("nope") }, { s("value"), true } });
}

TEST_F(OverlayHostTest, ActionsReachSettingsAndCallbacksWithTheirDefaults)
{
    struct Case {
        const char *json;
        const char *asked; // "" when nothing is asked
    };
    const Case cases[] = {
        { R"({"action": "settings"})", "preferences capture" },
        { R"({"action": "settings", "section": "shortcuts"})", "preferences shortcuts" },
        { R"({"action": "permission", "value": "accessibility"})", "permission accessibility" },
        { R"({"action": "permission", "value": "x"})", "permission microphone" },
        { R"({"action": "openMeeting", "id": "m 1/2"})", "meeting m 1/2" },
        { R"({"action": "openMeeting", "id": ""})", "" },
        { R"({"action": "openMeeting"})", "" },
        { R"({"action": "unknown"})", "" },
    };
    for (const auto &row : cases) {
        asked.clear();
        act(QJsonDocument::fromJson(row.json).object());
        EXPECT_EQ(asked, *row.asked ? QStringList { s(row.asked) } : QStringList()) << row.json;
    }
    host->act(QJsonValue(s("toggle")));
    act({ { s("action"), s("mode") }, { s("value"), s("coding") } });
    EXPECT_EQ(w.settings.mode(), CopilotMode::Coding);
    act({ { s("action"), s("mode") }, { s("value"), s("loud") } });
    EXPECT_EQ(w.settings.mode(), CopilotMode::Auto);
    act({ { s("action"), s("level") }, { s("value"), s("eager") } });
    EXPECT_EQ(w.settings.level(), ProactiveLevel::Eager);
    act({ { s("action"), s("theme") }, { s("value"), s("light") } });
    EXPECT_EQ(w.settings.theme(), ThemeChoice::Light);
    act({ { s("action"), s("opacity") }, { s("value"), 0.5 } });
    act({ { s("action"), s("opacity") }, { s("value"), s("0.9") } });
    EXPECT_DOUBLE_EQ(w.settings.opacity(), 0.5);
}

TEST_F(OverlayHostTest, SessionActionsDriveTheController)
{
    w.settings.set(CopilotToggle::Enabled, true);
    act({ { s("action"), s("start") } });
    ASSERT_TRUE(w.phaseIs(CopilotPhase::Live));
    act({ { s("action"), s("ask") }, { s("q"), s("What is next?") } });
    ASSERT_TRUE(waitUntil([&] { return !w.received(s("ask")).isEmpty(); }));
    EXPECT_EQ(w.received(s("ask")).first().value(u"q"), s("What is next?"));
    ASSERT_TRUE(waitUntil([&] { return !w.controller.cards().isEmpty(); }));
    const auto card = w.controller.cards().first().value(u"id").toString();
    act({ { s("action"), s("feedback") }, { s("card"), card }, { s("kind"), s("deeper") } });
    ASSERT_TRUE(waitUntil([&] { return !w.received(s("feedback")).isEmpty(); }));
    EXPECT_EQ(w.received(s("feedback")).first().value(u"card"), card);
    act({ { s("action"), s("pause") } });
    ASSERT_TRUE(w.phaseIs(CopilotPhase::Paused));
    act({ { s("action"), s("stop") } });
    ASSERT_TRUE(w.phaseIs(CopilotPhase::Ready));
}

TEST_F(OverlayHostTest, HideActionHidesTheShownOverlay)
{
    w.settings.set(CopilotToggle::Enabled, true);
    ASSERT_TRUE(shownWithState());
    act({ { s("action"), s("hide") } });
    EXPECT_FALSE(host->isShown());
    ASSERT_TRUE(waitUntil([&] { return overlay->visible.size() == 2; }));
    EXPECT_FALSE(overlay->visible.last());
}
} // namespace
