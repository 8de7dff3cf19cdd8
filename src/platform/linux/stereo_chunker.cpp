#include "platform/linux/stereo_chunker.h"

#include <algorithm>

namespace {
constexpr int kMonoChunkBytes = StereoChunker::kFramesPerChunk * 2;

// The first chunk's worth of a mono buffer, padded with silence, and removed from it.
QByteArray takeMono(QByteArray &buffer)
{
    auto part = buffer.left(kMonoChunkBytes);
    buffer.remove(0, part.size());
    part.append(QByteArray(kMonoChunkBytes - part.size(), '\0'));
    return part;
}
} // namespace

void StereoChunker::setSources(bool mic, bool system)
{
    m_micOn = mic;
    m_systemOn = system;
    if (!mic)
        m_mic.clear();
    if (!system)
        m_system.clear();
}

void StereoChunker::addMic(const QByteArray &samples)
{
    if (m_micOn)
        m_mic.append(samples);
}

void StereoChunker::addSystem(const QByteArray &samples)
{
    if (m_systemOn)
        m_system.append(samples);
}

bool StereoChunker::ready(bool on, const QByteArray &buffer) const
{
    return !on || buffer.size() >= kMonoChunkBytes;
}

bool StereoChunker::leading(bool on, const QByteArray &buffer) const
{
    return on && buffer.size() >= 2 * kMonoChunkBytes;
}

QList<QByteArray> StereoChunker::takeChunks()
{
    QList<QByteArray> chunks;
    if (!m_micOn && !m_systemOn)
        return chunks;
    while ((ready(m_micOn, m_mic) && ready(m_systemOn, m_system)) || leading(m_micOn, m_mic)
        || leading(m_systemOn, m_system))
        chunks.append(interleave());
    return chunks;
}

QByteArray StereoChunker::interleave()
{
    const auto mic = takeMono(m_mic);
    const auto system = takeMono(m_system);
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    auto *out = chunk.data();
    for (int frame = 0; frame < kFramesPerChunk; ++frame) {
        std::copy_n(mic.constData() + frame * 2, 2, out + frame * 4);
        std::copy_n(system.constData() + frame * 2, 2, out + frame * 4 + 2);
    }
    return chunk;
}

void StereoChunker::clear()
{
    m_mic.clear();
    m_system.clear();
}
