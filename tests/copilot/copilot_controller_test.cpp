#include "copilot_world.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

QStringList numbered(int count)
{
    QStringList ids;
    for (int i = 1; i <= count; ++i)
        ids.append(QStringLiteral("L%1").arg(i));
    return ids;
}

class CopilotControllerTest : public ::testing::Test {
protected:
    CopilotWorld w;
};

TEST_F(CopilotControllerTest, SessionRunsEndToEndAndIsSaved)
{
    ASSERT_NE(w.port, 0);
    ASSERT_TRUE(w.startLive());
    EXPECT_EQ(w.controller.model(), s("olva-dev-live"));
    ASSERT_EQ(w.gateway.sessions().size(), 1u);
    EXPECT_EQ(w.session(0).meetingId, s("mtg 1/dev"));
    EXPECT_EQ(w.session(0).mode, s("auto"));
    const auto start = w.received(s("start")).value(0);
    EXPECT_EQ(start.value(u"settings").toObject(), w.settings.sessionSettings());
    EXPECT_TRUE(w.channel.audioRunning && w.channel.audioMic && w.channel.audioSystem);
    EXPECT_TRUE(w.channel.screenRunning);
    ASSERT_TRUE(waitUntil([&] { return w.controller.cards().size() == 1; }));
    EXPECT_EQ(w.controller.overlayState().value(u"liveMeeting").toObject().value(u"id"), s("mtg 1/dev"));

    w.channel.playChunks(20);
    ASSERT_TRUE(waitUntil([&] { return w.controller.transcript().held().size() == 2; }));
    EXPECT_DOUBLE_EQ(w.session(0).micSeconds, 2.0);
    EXPECT_DOUBLE_EQ(w.session(0).systemSeconds, 2.0);
    ASSERT_TRUE(waitUntil([&] { return w.savedIds().size() == 2; }));

    w.channel.screenNow
        = QVariantMap { { s("app"), s("Editor") }, { s("title"), s("notes") }, { s("text"), s("api_key = abcdefgh") } };
    w.controller.ask(s("  What is this?  "), true);
    ASSERT_TRUE(waitUntil([&] { return w.controller.cards().size() == 2; }));
    const auto context = w.received(s("ctx")).value(0);
    EXPECT_EQ(context.value(u"text"), s("api_key = [redacted]"));
    EXPECT_EQ(context.value(u"event"), s("change"));
    EXPECT_EQ(w.received(s("ask")).value(0).value(u"q"), s("What is this?"));
    const auto answer = w.controller.cards().first().value(u"id").toString();
    EXPECT_EQ(answer, s("answer-1"));

    w.controller.feedback(answer, s("dismiss"));
    EXPECT_EQ(w.controller.cards().size(), 1);
    ASSERT_TRUE(waitUntil([&] { return w.received(s("feedback")).size() == 1; }));
    EXPECT_EQ(w.received(s("feedback")).value(0).value(u"card"), answer);

    w.controller.togglePause();
    EXPECT_EQ(w.controller.phase(), CopilotPhase::Paused);
    EXPECT_FALSE(w.channel.audioRunning);
    EXPECT_FALSE(w.channel.screenRunning);
    w.channel.playChunks(10);
    w.controller.togglePause();
    EXPECT_EQ(w.controller.phase(), CopilotPhase::Live);
    EXPECT_TRUE(w.channel.audioRunning);

    w.controller.stop();
    ASSERT_TRUE(w.phaseIs(CopilotPhase::Ready));
    EXPECT_EQ(w.received(s("end")).size(), 1);
    const auto meeting = w.meetings.meetings().value(0);
    EXPECT_TRUE(meeting.finished);
    EXPECT_EQ(meeting.orgId, s("org-7"));
    EXPECT_EQ(w.savedIds(), numbered(2));
    EXPECT_EQ(w.controller.lastSaved(), (SavedMeeting { s("mtg 1/dev"), s("Copilot session 1") }));
    EXPECT_EQ(w.controller.overlayState().value(u"startedAt"), QJsonValue());
}

TEST_F(CopilotControllerTest, OutageUnderTheLimitLosesNoLineAndSavesNoneTwice)
{
    ASSERT_TRUE(w.startLive());
    w.channel.playChunks(10);
    ASSERT_TRUE(waitUntil([&] { return w.heldIds() == numbered(1); }));
    w.gateway.say(s("Said just before the drop."), 1);
    // The port closes: reconnects fail at once and the meeting API is gone too.
    w.gateway.refuseFor(700);
    ASSERT_TRUE(w.phaseIs(CopilotPhase::Reconnecting));
    w.channel.playChunks(10);
    ASSERT_TRUE(w.phaseIs(CopilotPhase::Live));
    ASSERT_EQ(w.gateway.sessions().size(), 2u);
    EXPECT_EQ(w.session(1).meetingId, s("mtg 1/dev"));
    EXPECT_EQ(w.received(s("start")).size(), 2);
    // The audio held during the outage reaches the gateway and becomes the next line.
    ASSERT_TRUE(waitUntil([&] { return w.heldIds() == numbered(3); }));
    EXPECT_DOUBLE_EQ(w.session(1).micSeconds, 1.0);
    w.channel.playChunks(10);
    ASSERT_TRUE(waitUntil([&] { return w.heldIds() == numbered(4); }));

    w.controller.stop();
    ASSERT_TRUE(w.phaseIs(CopilotPhase::Ready));
    EXPECT_EQ(w.savedIds(), numbered(4));
    EXPECT_TRUE(w.meetings.meetings().value(0).finished);
}

TEST_F(CopilotControllerTest, GatewayGoneLongerPausesAndResumeReconnects)
{
    ASSERT_TRUE(w.startLive());
    w.controller.setTimings({ 100, 100, 150, 300 });
    w.gateway.refuseFor(1500);
    ASSERT_TRUE(w.phaseIs(CopilotPhase::Paused));
    EXPECT_EQ(w.controller.problem(), s("Offline. Capture paused. Resume when you are back online."));
    EXPECT_FALSE(w.channel.audioRunning);
    ASSERT_TRUE(waitUntil([&] { return !w.gateway.refusing(); }));
    w.controller.resume();
    ASSERT_TRUE(w.phaseIs(CopilotPhase::Live));
    EXPECT_EQ(w.gateway.openConnections(), 1);
    EXPECT_TRUE(w.channel.audioRunning);
    w.controller.stop();
    ASSERT_TRUE(w.phaseIs(CopilotPhase::Ready));
}

TEST_F(CopilotControllerTest, FatalGatewayErrorEndsTheSessionOtherErrorsDoNot)
{
    ASSERT_TRUE(w.startLive());
    w.gateway.sendError(s("rate_limited"), s("Slow down."));
    ASSERT_TRUE(waitUntil([&] { return w.controller.problem() == s("Slow down."); }));
    EXPECT_EQ(w.controller.phase(), CopilotPhase::Live);
    w.gateway.sendError(s("invalid_api_key"), s("Key revoked."));
    ASSERT_TRUE(w.phaseIs(CopilotPhase::Error));
    EXPECT_EQ(w.controller.problem(), s("Key revoked."));
    EXPECT_EQ(w.received(s("end")).size(), 1);
    EXPECT_TRUE(w.meetings.meetings().value(0).finished);
}

TEST_F(CopilotControllerTest, StopWhileConnectingOpensNothing)
{
    w.credentialDelayMs = 300;
    w.controller.start();
    EXPECT_EQ(w.controller.phase(), CopilotPhase::Connecting);
    w.controller.stop();
    EXPECT_EQ(w.controller.phase(), CopilotPhase::Ready);
    ASSERT_TRUE(waitUntil([&] { return w.credentialRequests == 1; }));
    QTimer settle;
    settle.setSingleShot(true);
    settle.start(600);
    waitUntil([&] { return !settle.isActive(); });
    EXPECT_EQ(w.controller.phase(), CopilotPhase::Ready);
    EXPECT_TRUE(w.gateway.sessions().empty());
    EXPECT_TRUE(w.meetings.meetings().isEmpty());
    EXPECT_FALSE(w.channel.audioRunning);
}

TEST_F(CopilotControllerTest, TurningCopilotOffDuringStartClosesTheMeeting)
{
    w.controller.start();
    // The meeting is being created: turn Copilot off meanwhile.
    ASSERT_TRUE(waitUntil([&] { return w.credentialRequests == 1; }));
    w.settings.set(CopilotToggle::Enabled, false);
    ASSERT_TRUE(waitUntil([&] { return w.meetings.meetings().value(0).finished; }));
    EXPECT_EQ(w.controller.phase(), CopilotPhase::Off);
    EXPECT_EQ(w.gateway.openConnections(), 0);
    EXPECT_FALSE(w.channel.audioRunning);
}

TEST_F(CopilotControllerTest, AskedScreenReadingHonoursTheDenylist)
{
    ASSERT_TRUE(w.startLive());
    w.channel.screenNow = QVariantMap { { s("app"), s("Bitwarden") }, { s("title"), s("Vault") },
        { s("text"), s("all my passwords") } };
    w.controller.ask(s("help"), true);
    ASSERT_TRUE(waitUntil([&] { return w.received(s("ask")).size() == 1; }));
    const auto context = w.received(s("ctx")).value(0);
    EXPECT_EQ(context.value(u"app"), s("Bitwarden"));
    EXPECT_EQ(context.value(u"title"), s(""));
    EXPECT_EQ(context.value(u"text"), s(""));
}

TEST_F(CopilotControllerTest, CopilotOffDoesNothing)
{
    w.settings.set(CopilotToggle::Enabled, false);
    EXPECT_EQ(w.controller.phase(), CopilotPhase::Off);
    w.controller.start();
    w.controller.ask(s("hello"), false);
    w.settings.set(CopilotToggle::AutoStartApps, true);
    w.channel.emitEvent(capture_channels::apps, s("Microsoft Teams"));
    EXPECT_EQ(w.controller.phase(), CopilotPhase::Off);
    EXPECT_EQ(w.credentialRequests, 0);
}

TEST(CopilotControllerStart, ASessionBeforeThePermissionsWereReadReadsThemFirst)
{
    CopilotWorld w(false);
    EXPECT_EQ(w.controller.phase(), CopilotPhase::Ready);
    EXPECT_TRUE(w.channel.methodsCalled().isEmpty());
    ASSERT_TRUE(w.startLive());
    const auto methods = w.channel.methodsCalled();
    ASSERT_FALSE(methods.isEmpty());
    EXPECT_EQ(methods.first(), s("permissions"));
    EXPECT_FALSE(methods.contains(s("requestPermission"))) << "the microphone was granted all along";
    EXPECT_TRUE(w.channel.screenRunning);
}

TEST_F(CopilotControllerTest, CallAppInFrontStartsASession)
{
    w.settings.set(CopilotToggle::AutoStartApps, true);
    w.channel.emitEvent(capture_channels::apps, s("Microsoft Teams"));
    ASSERT_TRUE(w.phaseIs(CopilotPhase::Live));
    EXPECT_EQ(w.controller.overlayState().value(u"app"), s("Microsoft Teams"));
}
} // namespace
