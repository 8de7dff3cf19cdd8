#include "linux_capture_world.h"
#include "private_pulse.h"

#include <QTemporaryDir>

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {
const auto kSentence = QStringLiteral("The quarterly budget review moves to Thursday afternoon.");

// Seconds of sound counted on both sides differ by where the 100 ms windows fall.
constexpr double kTolerance = 0.35;

// One sound server for the whole program: Qt Multimedia connects to it once.
PrivatePulse &sharedPulse()
{
    static PrivatePulse pulse;
    return pulse;
}

class LinuxAudioCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pulse.ready()) << "pulseaudio did not start";
        speech = speak(pulse.folder(), kSentence);
        ASSERT_FALSE(speech.isEmpty()) << "espeak-ng failed";
        spoken = soundSeconds(speech);
        ASSERT_GT(spoken, 1.5);
        world = std::make_unique<LinuxCaptureWorld>(false);
    }

    // Plays the sentence into `sink`, then waits for its last chunks to arrive.
    void playAndSettle(const QString &sink)
    {
        const auto frames = world->session().frames;
        ASSERT_TRUE(pulse.play(speech, sink));
        // 0.5 s more audio: the tail of the sentence has reached the gateway.
        ASSERT_TRUE(waitUntil([&] { return world->session().frames >= frames + 8000; }, 5000));
    }

    PrivatePulse &pulse = sharedPulse();
    QString speech;
    double spoken = 0;
    std::unique_ptr<LinuxCaptureWorld> world;
};

TEST_F(LinuxAudioCaptureTest, EachSourceArrivesInItsOwnChannel)
{
    ASSERT_TRUE(world->startLive());
    ASSERT_TRUE(waitUntil([&] { return world->session().frames > 3200; }, 5000)) << "no audio reached the gateway";
    const auto status = world->controller.overlayState().value(u"captured").toObject();
    EXPECT_TRUE(status.value(u"mic").toBool());
    EXPECT_TRUE(status.value(u"system").toBool());

    playAndSettle(QStringLiteral("speakers"));
    std::printf("spoken %.1f s, system channel %.1f s\n", spoken, world->session().systemSeconds);
    EXPECT_NEAR(world->session().systemSeconds, spoken, kTolerance);
    EXPECT_EQ(world->session().micSeconds, 0.0);

    playAndSettle(QStringLiteral("voice"));
    EXPECT_NEAR(world->session().micSeconds, spoken, kTolerance);
    EXPECT_NEAR(world->session().systemSeconds, spoken, kTolerance);
}

TEST_F(LinuxAudioCaptureTest, SystemAudioTurnedOffSendsSilenceInItsChannel)
{
    world->settings.set(CopilotToggle::SystemAudio, false);
    ASSERT_TRUE(world->startLive());
    playAndSettle(QStringLiteral("speakers"));
    EXPECT_EQ(world->session().systemSeconds, 0.0);
    const auto status = world->controller.overlayState().value(u"captured").toObject();
    EXPECT_TRUE(status.value(u"mic").toBool());
    EXPECT_FALSE(status.value(u"system").toBool());
}

TEST_F(LinuxAudioCaptureTest, AudioStopsWithTheSession)
{
    ASSERT_TRUE(world->startLive());
    ASSERT_TRUE(waitUntil([&] { return world->session().frames > 3200; }, 5000));
    EXPECT_EQ(pulse.recordingStreams(), 3);
    world->controller.stop();
    ASSERT_TRUE(waitUntil([&] { return world->controller.phase() == CopilotPhase::Ready; }, 8000));
    const auto status = world->controller.overlayState().value(u"captured").toObject();
    EXPECT_FALSE(status.value(u"mic").toBool());
    EXPECT_FALSE(status.value(u"system").toBool());
    // Nothing of ours records any more: only the "mic" remap reads from the server.
    EXPECT_TRUE(waitUntil([&] { return pulse.recordingStreams() == 1; }, 3000));
}
TEST(LinuxAudioCaptureWithoutServer, SaysWhySystemAudioDoesNotRun)
{
    // A sound server that does not exist: the user's own is never asked.
    QTemporaryDir nowhere;
    qputenv("PULSE_SERVER", ("unix:" + nowhere.path() + "/none").toLocal8Bit());
    LinuxCaptureChannel channel { createHostTools() };
    QList<QVariantMap> statuses;
    channel.listen([&](const QString &name, const QVariant &event) {
        if (name == capture_channels::status)
            statuses.append(event.toMap());
    });
    channel.invoke(QStringLiteral("startAudio"),
        QVariantMap { { QStringLiteral("mic"), false }, { QStringLiteral("system"), true } });
    ASSERT_TRUE(waitUntil([&] { return !statuses.isEmpty() && statuses.last().contains(QStringLiteral("error")); }));
    EXPECT_EQ(statuses.last().value(QStringLiteral("system")), false);
    EXPECT_EQ(statuses.last().value(QStringLiteral("error")),
        QStringLiteral("System audio is not available: no sound server answered."));
}
} // namespace
