#include "platform/linux/atspi_window_text.h"
#include "platform/linux/mono_resampler.h"
#include "platform/linux/stereo_chunker.h"

#include <QtEndian>

#include <cmath>
#include <gtest/gtest.h>

namespace {
constexpr int kChunkFrames = StereoChunker::kFramesPerChunk;

QByteArray mono(int frames, qint16 value)
{
    QByteArray data(frames * 2, Qt::Uninitialized);
    for (int i = 0; i < frames; ++i)
        qToLittleEndian<qint16>(value, data.data() + i * 2);
    return data;
}

// The microphone and system samples of one frame of a chunk.
std::pair<qint16, qint16> frameOf(const QByteArray &chunk, int frame)
{
    return { qFromLittleEndian<qint16>(chunk.constData() + frame * 4),
        qFromLittleEndian<qint16>(chunk.constData() + frame * 4 + 2) };
}

TEST(StereoChunker, PairsTheSourcesMicrophoneFirst)
{
    StereoChunker chunker;
    chunker.setSources(true, true);
    chunker.addMic(mono(kChunkFrames, 11));
    EXPECT_TRUE(chunker.takeChunks().isEmpty()) << "waits for the system audio";
    chunker.addSystem(mono(kChunkFrames / 2, 22));
    EXPECT_TRUE(chunker.takeChunks().isEmpty());
    chunker.addSystem(mono(kChunkFrames, 22));
    const auto chunks = chunker.takeChunks();
    ASSERT_EQ(chunks.size(), 1);
    EXPECT_EQ(chunks.first().size(), StereoChunker::kChunkBytes);
    EXPECT_EQ(frameOf(chunks.first(), 0), std::make_pair(qint16(11), qint16(22)));
    EXPECT_EQ(frameOf(chunks.first(), kChunkFrames - 1), std::make_pair(qint16(11), qint16(22)));
    // Half a chunk of system audio is kept for the next one.
    chunker.addMic(mono(kChunkFrames, 33));
    EXPECT_TRUE(chunker.takeChunks().isEmpty());
}

TEST(StereoChunker, SilenceStandsForASourceThatIsOffOrStalled)
{
    StereoChunker chunker;
    chunker.setSources(false, true);
    chunker.addMic(mono(kChunkFrames, 11));
    chunker.addSystem(mono(kChunkFrames, 22));
    auto chunks = chunker.takeChunks();
    ASSERT_EQ(chunks.size(), 1);
    EXPECT_EQ(frameOf(chunks.first(), 5), std::make_pair(qint16(0), qint16(22)));

    // Both on, the microphone delivers nothing: the system audio waits one chunk only.
    chunker.setSources(true, true);
    chunker.addSystem(mono(kChunkFrames, 22));
    EXPECT_TRUE(chunker.takeChunks().isEmpty());
    chunker.addSystem(mono(kChunkFrames, 23));
    chunks = chunker.takeChunks();
    ASSERT_EQ(chunks.size(), 1);
    EXPECT_EQ(frameOf(chunks.first(), 5), std::make_pair(qint16(0), qint16(22)));

    chunker.setSources(false, false);
    chunker.addSystem(mono(3 * kChunkFrames, 22));
    EXPECT_TRUE(chunker.takeChunks().isEmpty()) << "nothing runs, nothing is sent";
}

QByteArray sine48kStereoFloat(int frames, float amplitude)
{
    QByteArray data(frames * 8, Qt::Uninitialized);
    auto *samples = reinterpret_cast<float *>(data.data());
    for (int i = 0; i < frames; ++i)
        samples[i * 2] = samples[i * 2 + 1] = amplitude * float(std::sin(2 * M_PI * 440.0 * i / 48000.0));
    return data;
}

TEST(MonoResampler, ConvertsAnyInputToMono16kHz)
{
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Float);
    MonoResampler resampler(format);
    EXPECT_FALSE(resampler.passThrough());
    const auto input = sine48kStereoFloat(48000, 0.5f);
    // Fed in pieces that split frames: nothing is lost or doubled at the seams.
    QByteArray output;
    for (qsizetype at = 0; at < input.size(); at += 1001)
        output += resampler.convert(input.mid(at, 1001));
    EXPECT_NEAR(output.size() / 2, 16000, 2);
    int peak = 0;
    for (qsizetype i = 0; i < output.size() / 2; ++i)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(output.constData() + i * 2))));
    EXPECT_NEAR(peak, 16383, 200);

    QAudioFormat speech;
    speech.setSampleRate(16000);
    speech.setChannelCount(1);
    speech.setSampleFormat(QAudioFormat::Int16);
    MonoResampler same(speech);
    EXPECT_TRUE(same.passThrough());
    EXPECT_EQ(same.convert(mono(10, 7)), mono(10, 7));
}
TEST(AtspiWindowText, KeepsTheEndOfALongTextCutBetweenWords)
{
    const struct {
        const char *text;
        int limit;
        const char *kept;
    } cases[] = {
        { "short enough", 20, "short enough" },
        { "alpha beta gamma", 8, "gamma" },
        { "one-long-word", 4, "word" },
    };
    for (const auto &row : cases)
        EXPECT_EQ(AtspiWindowText::keepEnd(QString::fromUtf8(row.text), row.limit), QString::fromUtf8(row.kept))
            << row.text;
}
} // namespace
