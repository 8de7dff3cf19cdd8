#include "computer/claude_steps.h"

#include "config/json_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr qsizetype kBriefLength = 120;

// What a tool step acts on, in one short line: the file, command, pattern or address.
QString brief(const QJsonValue &input)
{
    if (!input.isObject())
        return {};
    const auto object = input.toObject();
    for (const char *key : { "file_path", "command", "pattern", "path", "description", "url" }) {
        const auto value = object.value(QLatin1String(key));
        if (value.isUndefined())
            continue;
        if (!value.isString())
            return {};
        const auto line = value.toString().trimmed().section(u'\n', 0, 0);
        return line.size() > kBriefLength ? line.left(kBriefLength) + u'…' : line;
    }
    return {};
}

QString assistantSteps(const QJsonObject &event)
{
    const auto content = event.value(QStringLiteral("message")).toObject().value(QStringLiteral("content"));
    if (!content.isArray())
        return {};
    QString steps;
    for (const auto &value : content.toArray()) {
        const auto part = value.toObject();
        const auto type = part.value(QStringLiteral("type")).toString();
        const auto text = part.value(QStringLiteral("text"));
        if (type == u"text" && text.isString() && !text.toString().isEmpty()) {
            steps += text.toString() + u'\n';
        } else if (type == u"tool_use") {
            const auto name = part.value(QStringLiteral("name")).toString();
            auto step = QStringLiteral("→ ") + name + u' ' + brief(part.value(QStringLiteral("input")));
            while (!step.isEmpty() && step.back().isSpace())
                step.chop(1);
            steps += step + u'\n';
        }
    }
    return steps;
}
} // namespace

QString ClaudeSteps::read(const QString &line)
{
    const auto value = readJsonValue(line);
    if (!value)
        return line.trimmed().isEmpty() ? QString() : line + u'\n';
    if (!value->isObject())
        return {};
    const auto event = value->toObject();
    const auto type = event.value(QStringLiteral("type")).toString();
    if (type == u"assistant")
        return assistantSteps(event);
    if (type != u"result")
        return {};
    const auto result = event.value(QStringLiteral("result"));
    if (result.isString())
        m_answer = result.toString();
    return event.value(QStringLiteral("is_error")).toBool() ? QStringLiteral("The run ended with an error.\n")
                                                            : QStringLiteral("Done.\n");
}
