#pragma once

#include <QAudioFormat>
#include <QByteArray>

// Turns what an input device gives (any rate, channel count and sample format) into
// mono 16 kHz signed 16-bit little-endian: channels are averaged and the rate changed
// by linear interpolation. Cheap, and good enough for speech.
class MonoResampler final {
public:
    static constexpr int kRate = 16000;

    explicit MonoResampler(const QAudioFormat &from);

    // True when the input already is the output format.
    bool passThrough() const;
    QByteArray convert(const QByteArray &data);

private:
    float frameValue(const char *frame) const;
    static qint16 toSample(float value);

    QAudioFormat m_from;
    double m_step;
    double m_position = 0;
    float m_previous = 0;
    QByteArray m_partial;
};
