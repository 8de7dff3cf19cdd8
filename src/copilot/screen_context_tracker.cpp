#include "copilot/screen_context_tracker.h"

#include "copilot/secret_redaction.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {
constexpr double kSimilarity = 0.92;

QSet<QString> words(const QString &text)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    const auto list = text.split(whitespace, Qt::SkipEmptyParts);
    return QSet<QString>(list.begin(), list.end());
}

bool similar(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return a == b;
    const auto first = words(a);
    const auto second = words(b);
    const auto united = QSet<QString>(first).unite(second);
    if (united.isEmpty())
        return true;
    const auto common = QSet<QString>(first).intersect(second);
    return double(common.size()) / double(united.size()) > kSimilarity;
}
} // namespace

QJsonObject ScreenEvent::toJson() const
{
    return { { QStringLiteral("type"), QStringLiteral("ctx") }, { QStringLiteral("app"), app },
        { QStringLiteral("title"), title }, { QStringLiteral("text"), text }, { QStringLiteral("event"), event } };
}

bool ScreenContextTracker::isPrivate(const QString &app, const QStringList &denylist)
{
    const auto name = app.trimmed().toLower();
    return std::any_of(denylist.begin(), denylist.end(),
        [&name](const QString &entry) { return !entry.isEmpty() && name.contains(entry.toLower()); });
}

QString ScreenContextTracker::sendableText(const QString &text, bool redact)
{
    const auto cleaned = redact ? redactSecrets(text) : text;
    return cleaned.size() > kMaxText ? cleaned.right(kMaxText) : cleaned;
}

std::optional<ScreenEvent> ScreenContextTracker::observe(
    const ScreenObservation &observation, const QStringList &denylist, bool redact)
{
    const auto app = observation.app.trimmed();
    if (isPrivate(app, denylist)) {
        const bool switched = app != m_app;
        m_app = app;
        m_title.clear();
        m_fingerprint = 0;
        if (!switched)
            return std::nullopt;
        return ScreenEvent { app, {}, {}, QStringLiteral("switch") };
    }
    const auto text = sendableText(observation.text, redact);
    const auto title = redact ? redactSecrets(observation.title) : observation.title;
    const auto fingerprint = qHashMulti(0, app, title, text);
    if (fingerprint == m_fingerprint)
        return std::nullopt;
    const bool switched = app != m_app;
    const bool error = looksLikeError(text);
    const auto kind = error && !m_textWasError ? QStringLiteral("error")
        : switched                             ? QStringLiteral("switch")
                                               : QStringLiteral("change");
    if (!switched && !error && title == m_title && similar(text, m_text))
        return std::nullopt;
    m_app = app;
    m_title = title;
    m_fingerprint = fingerprint;
    m_text = text;
    m_textWasError = error;
    return ScreenEvent { app, title, text, kind };
}
