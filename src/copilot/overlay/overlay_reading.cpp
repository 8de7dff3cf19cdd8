#include "copilot/overlay/overlay_reading.h"

#include <QJsonDocument>

namespace {
QList<QJsonObject> maps(const QJsonValue &list)
{
    QList<QJsonObject> out;
    for (const auto &entry : list.toArray()) {
        if (entry.isObject())
            out.append(entry.toObject());
    }
    return out;
}

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
} // namespace

QString OverlayReading::phase() const
{
    const auto value = m_state.value(u"phase");
    return value.isString() ? value.toString() : QStringLiteral("off");
}

QJsonObject OverlayReading::settings() const
{
    return m_state.value(u"settings").toObject();
}

bool OverlayReading::flag(const QString &key) const
{
    return settings().value(key) == QJsonValue(true);
}

QJsonObject OverlayReading::captured() const
{
    return m_state.value(u"captured").toObject();
}

bool OverlayReading::capturing() const
{
    const auto sources = captured();
    const QJsonValue on(true);
    return sources.value(u"mic") == on || sources.value(u"system") == on || sources.value(u"screen") == on;
}

QList<QJsonObject> OverlayReading::cards() const
{
    return maps(m_state.value(u"cards"));
}

QList<QJsonObject> OverlayReading::transcript() const
{
    return maps(m_state.value(u"transcript"));
}

std::optional<QJsonObject> OverlayReading::map(const QString &key) const
{
    const auto value = m_state.value(key);
    return value.isObject() ? std::optional(value.toObject()) : std::nullopt;
}

QString OverlayReading::text(const QString &key) const
{
    return m_state.value(key).toString();
}

bool OverlayReading::screenAllowed() const
{
    return settings().value(u"screenAllowed") != QJsonValue(false);
}

QString OverlayReading::context() const
{
    auto title = map(QStringLiteral("liveMeeting")).value_or(QJsonObject()).value(u"title");
    if (title.isUndefined())
        title = map(QStringLiteral("meeting")).value_or(QJsonObject()).value(u"title");
    if (title.isString() && !title.toString().isEmpty())
        return QStringLiteral(" · ") + title.toString();
    const auto app = m_state.value(u"app");
    if (app.isString() && !app.toString().isEmpty())
        return QStringLiteral(" · ") + app.toString();
    return {};
}

QString OverlayReading::status(qint64 nowMs) const
{
    const auto current = phase();
    if (current == u"live") {
        const auto time = elapsed(nowMs);
        return QStringLiteral("Listening") + context() + (time.isEmpty() ? QString() : QStringLiteral(" · ") + time);
    }
    if (current == u"paused")
        return QStringLiteral("Paused · nothing is being captured");
    if (current == u"connecting")
        return QStringLiteral("Connecting…");
    if (current == u"reconnecting")
        return QStringLiteral("Offline · reconnecting");
    if (current == u"error") {
        const auto problem = m_state.value(u"problem");
        return problem.isString() ? problem.toString() : QStringLiteral("Something went wrong");
    }
    if (current == u"needsPermission")
        return QStringLiteral("Needs microphone access");
    return current == u"ready" ? QStringLiteral("Ready") : QStringLiteral("Off");
}

OverlayRole OverlayReading::statusRole() const
{
    const auto current = phase();
    if (current == u"live")
        return OverlayRole::Good;
    if (current == u"paused" || current == u"reconnecting" || current == u"needsPermission")
        return OverlayRole::Warn;
    if (current == u"connecting")
        return OverlayRole::Accent;
    return current == u"error" ? OverlayRole::Bad : OverlayRole::Faint;
}

QString OverlayReading::elapsed(qint64 nowMs) const
{
    const auto start = m_state.value(u"startedAt");
    const double startMs = start.toDouble();
    if (!start.isDouble() || startMs != double(qint64(startMs)))
        return {};
    const qint64 seconds = qMax<qint64>(0, (nowMs - qint64(startMs)) / 1000);
    const auto minutesAndSeconds = twoDigits(seconds / 60 % 60) + u':' + twoDigits(seconds % 60);
    if (seconds < 3600)
        return minutesAndSeconds;
    return QString::number(seconds / 3600) + u':' + minutesAndSeconds;
}

QString OverlayReading::modeLabel() const
{
    const auto mode = settings().value(u"mode");
    const auto m = mode.isString() ? mode.toString() : QStringLiteral("auto");
    const auto server = m_state.value(u"serverMode").toString();
    if (m != u"auto")
        return overlay_text::capitalised(m);
    return server.isEmpty() ? QStringLiteral("Auto") : QStringLiteral("Auto · ") + overlay_text::capitalised(server);
}

namespace overlay_text {
QString questionLabel(const QString &kind)
{
    if (kind == u"question")
        return QStringLiteral("Asked to you");
    if (kind == u"error")
        return QStringLiteral("On your screen");
    if (kind == u"beat")
        return QStringLiteral("From the conversation");
    return QStringLiteral("You asked");
}

OverlayRole kindRole(const QString &kind)
{
    if (kind == u"action")
        return OverlayRole::Good;
    if (kind == u"decision")
        return OverlayRole::Accent;
    return kind == u"error" ? OverlayRole::Bad : OverlayRole::Warn;
}

QString confidenceLevel(const QJsonValue &confidence)
{
    const double value = confidence.toDouble(0.0);
    if (value >= 0.75)
        return QStringLiteral("High");
    return value >= 0.5 ? QStringLiteral("Medium") : QStringLiteral("Low");
}

QString textForm(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble());
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("null");
    const auto document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

QString capitalised(const QString &text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}
} // namespace overlay_text
