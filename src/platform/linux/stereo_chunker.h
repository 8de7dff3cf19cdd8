#pragma once

#include <QByteArray>
#include <QList>

// Pairs the microphone and the system audio (each mono 16 kHz signed 16-bit
// little-endian) into the chunks the live gateway reads: 100 ms of interleaved stereo,
// the microphone first. A source that is off is silence in its channel. When one source
// stalls (a suspended device delivers nothing), the other is not held back for longer
// than one more chunk: the stalled one is padded with silence.
class StereoChunker final {
public:
    static constexpr int kFramesPerChunk = 1600;
    static constexpr int kChunkBytes = kFramesPerChunk * 4;

    // Which sources deliver samples; the buffer of a source turned off is dropped.
    void setSources(bool mic, bool system);
    void addMic(const QByteArray &samples);
    void addSystem(const QByteArray &samples);
    // Every chunk that is complete now.
    QList<QByteArray> takeChunks();
    void clear();

private:
    bool ready(bool on, const QByteArray &buffer) const;
    bool leading(bool on, const QByteArray &buffer) const;
    QByteArray interleave();

    bool m_micOn = false;
    bool m_systemOn = false;
    QByteArray m_mic;
    QByteArray m_system;
};
