#include "platform/linux/mono_resampler.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

MonoResampler::MonoResampler(const QAudioFormat &from)
    : m_from(from)
    , m_step(double(std::max(from.sampleRate(), 1)) / kRate)
{
}

bool MonoResampler::passThrough() const
{
    return m_from.sampleRate() == kRate && m_from.channelCount() == 1 && m_from.sampleFormat() == QAudioFormat::Int16;
}

float MonoResampler::frameValue(const char *frame) const
{
    float sum = 0;
    const int channels = std::max(m_from.channelCount(), 1);
    for (int channel = 0; channel < channels; ++channel)
        sum += m_from.normalizedSampleValue(frame + channel * m_from.bytesPerSample());
    return sum / float(channels);
}

qint16 MonoResampler::toSample(float value)
{
    return qint16(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

QByteArray MonoResampler::convert(const QByteArray &data)
{
    if (passThrough())
        return data;
    const int frameBytes = m_from.bytesPerFrame();
    if (frameBytes <= 0)
        return {};
    const auto input = m_partial + data;
    const auto frames = input.size() / frameBytes;
    m_partial = input.mid(frames * frameBytes);
    QByteArray output;
    output.reserve(qsizetype(double(frames) / m_step + 2) * 2);
    for (qsizetype i = 0; i < frames; ++i) {
        const float current = frameValue(input.constData() + i * frameBytes);
        // Output samples that fall between the previous input frame and this one.
        for (; m_position < 1.0; m_position += m_step) {
            const auto sample = toSample(m_previous + (current - m_previous) * float(m_position));
            char bytes[2];
            qToLittleEndian<qint16>(sample, bytes);
            output.append(bytes, 2);
        }
        m_position -= 1.0;
        m_previous = current;
    }
    return output;
}
