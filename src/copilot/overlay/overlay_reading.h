#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Which palette colour a status or a badge is drawn in.
enum class OverlayRole { Good, Warn, Bad, Accent, Faint };

// Reads the last state the host pushed. Every reader is lenient: a missing key or a
// value of the wrong type gives its default.
class OverlayReading final {
public:
    OverlayReading() = default;
    explicit OverlayReading(QJsonObject state)
        : m_state(std::move(state))
    {
    }

    const QJsonObject &state() const { return m_state; }
    QString phase() const;
    QJsonObject settings() const;
    // True only when the setting is exactly true.
    bool flag(const QString &key) const;
    QJsonObject captured() const;
    bool capturing() const;
    QList<QJsonObject> cards() const;
    QList<QJsonObject> transcript() const;
    std::optional<QJsonObject> map(const QString &key) const;
    QString text(const QString &key) const;
    bool screenAllowed() const;
    bool live() const { return phase() == u"live"; }
    bool sessionRunning() const { return phase() == u"live" || phase() == u"paused"; }

    // The status line: text and colour, with the elapsed time counted up to `nowMs`.
    QString status(qint64 nowMs) const;
    OverlayRole statusRole() const;
    QString elapsed(qint64 nowMs) const;
    QString modeLabel() const;

private:
    QString context() const;

    QJsonObject m_state;
};

namespace overlay_text {
// The label of a question by its kind ("question", "error", "beat", anything else).
QString questionLabel(const QString &kind);
OverlayRole kindRole(const QString &kind);
// "High", "Medium" or "Low" for a card's confidence (missing counts as 0).
QString confidenceLevel(const QJsonValue &confidence);
// A value in its text form: text as it is, anything else as compact JSON.
QString textForm(const QJsonValue &value);
QString capitalised(const QString &text);
} // namespace overlay_text
