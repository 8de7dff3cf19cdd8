#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// One reading of the front window from the capture service.
struct ScreenObservation final {
    QString app;
    QString title;
    QString text;
};

// What is worth telling the gateway about the screen: "switch", "change" or "error".
struct ScreenEvent final {
    QString app;
    QString title;
    QString text;
    QString event;

    // The live message {"type": "ctx", ...}.
    QJsonObject toJson() const;
};

// Turns the once-a-second readings into a sparse stream of events: application
// switches, meaningful changes and newly appeared errors. Applications on the denylist
// are never read: only their name goes out.
class ScreenContextTracker final {
public:
    static constexpr qsizetype kMaxText = 4000;

    std::optional<ScreenEvent> observe(const ScreenObservation &observation, const QStringList &denylist, bool redact);

    static bool isPrivate(const QString &app, const QStringList &denylist);
    // The text a reading may send: redacted first (a cut could split a secret so that
    // no pattern matches it), then its last kMaxText characters.
    static QString sendableText(const QString &text, bool redact);

private:
    QString m_app;
    QString m_title;
    size_t m_fingerprint = 0;
    QString m_text;
    bool m_textWasError = false;
};
