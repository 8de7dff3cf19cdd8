#include "copilot/transcript_buffer.h"

#include <cmath>

QString TranscriptLine::who() const
{
    if (channel == 0)
        return QStringLiteral("You");
    if (!speaker)
        return QStringLiteral("Them");
    return QStringLiteral("Speaker %1").arg(*speaker + 1);
}

QJsonObject TranscriptLine::toJson() const
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("ch"), channel }, { QStringLiteral("who"), who() },
        { QStringLiteral("text"), text } };
}

QJsonObject TranscriptLine::toSegment() const
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("channel"), channel }, { QStringLiteral("text"), text },
        { QStringLiteral("start"), start }, { QStringLiteral("end"), end },
        { QStringLiteral("speaker"), speaker ? QJsonValue(*speaker) : QJsonValue(QJsonValue::Null) } };
}

bool TranscriptBuffer::add(const QJsonObject &message)
{
    const auto text = message.value(u"text").toString().trimmed();
    const auto ch = message.value(u"ch");
    const int channel = ch.isDouble() && ch.toDouble() == 0 ? 0 : 1;
    const auto kind = message.value(u"t").toString();
    if (kind == u"partial") {
        m_partials.insert(channel, text);
        return true;
    }
    if (kind != u"final" || text.isEmpty())
        return false;
    m_partials.remove(channel);
    TranscriptLine line { message.value(u"id").toString(), channel, text, message.value(u"start").toDouble(),
        message.value(u"end").toDouble() };
    if (!message.value(u"id").isString())
        line.id = QStringLiteral("%1-%2").arg(channel).arg(m_held.size());
    const auto speaker = message.value(u"speaker");
    // A speaker index beyond int is no index at all.
    if (speaker.isDouble() && std::isfinite(speaker.toDouble()) && std::abs(speaker.toDouble()) < 1e9)
        line.speaker = int(std::trunc(speaker.toDouble()));
    m_held.append(line);
    if (m_held.size() > kHeld)
        m_held.remove(0, m_held.size() - kHeld);
    m_unsaved.append(line);
    return true;
}

QJsonArray TranscriptBuffer::recent() const
{
    QJsonArray list;
    for (qsizetype i = std::max<qsizetype>(0, m_held.size() - 3); i < m_held.size(); ++i)
        list.append(m_held[i].toJson());
    return list;
}

std::optional<QString> TranscriptBuffer::partial() const
{
    if (m_partials.contains(1))
        return m_partials.value(1);
    if (m_partials.contains(0))
        return m_partials.value(0);
    return std::nullopt;
}

QList<TranscriptLine> TranscriptBuffer::takeBatch()
{
    const auto count = std::min<qsizetype>(kBatch, m_unsaved.size());
    auto batch = m_unsaved.mid(0, count);
    m_unsaved.remove(0, count);
    return batch;
}

void TranscriptBuffer::requeue(const QList<TranscriptLine> &batch)
{
    m_unsaved = batch + m_unsaved;
}

void TranscriptBuffer::clear()
{
    m_held.clear();
    m_partials.clear();
    m_unsaved.clear();
}
