#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One final line of the live transcript. Channel 0 is the user's microphone, 1
// everybody else.
struct TranscriptLine final {
    QString id;
    int channel = 1;
    QString text;
    double start = 0;
    double end = 0;
    std::optional<int> speaker;

    // "You", "Them" or "Speaker N".
    QString who() const;
    // For the overlay: {"id", "ch", "who", "text"}.
    QJsonObject toJson() const;
    // For the meeting API: {"id", "channel", "text", "start", "end", "speaker"}.
    QJsonObject toSegment() const;
    bool operator==(const TranscriptLine &) const = default;
};

// The transcript of the running session: the few lines the overlay shows, each
// channel's line in progress, and every final line not yet saved (never capped: a line
// is dropped from here only once the meeting API has it).
class TranscriptBuffer final {
public:
    static constexpr int kHeld = 50;
    static constexpr int kBatch = 100;

    // Takes a gateway "transcript" message; false when it changed nothing.
    bool add(const QJsonObject &message);
    // The last three held lines, oldest first.
    QJsonArray recent() const;
    // The line in progress of channel 1, else of channel 0.
    std::optional<QString> partial() const;
    bool hasUnsaved() const { return !m_unsaved.isEmpty(); }
    qsizetype unsavedCount() const { return m_unsaved.size(); }
    const QList<TranscriptLine> &held() const { return m_held; }
    QList<TranscriptLine> takeBatch();
    // Puts a batch that could not be saved back in front, in its order.
    void requeue(const QList<TranscriptLine> &batch);
    void clear();

private:
    QList<TranscriptLine> m_held;
    QMap<int, QString> m_partials;
    QList<TranscriptLine> m_unsaved;
};
