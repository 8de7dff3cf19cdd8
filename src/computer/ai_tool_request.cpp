#include "computer/ai_tool_request.h"

#include "config/json_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString kNotJson = QStringLiteral(
    R"(Send olva-ai followed by a JSON object, for example olva-ai {"tool":"claude-code","prompt":"…"}.)");
const QString kNotObject = QStringLiteral("olva-ai takes a JSON object.");
const QString kBadPrompt = QStringLiteral("prompt is the instruction for the tool, up to 8000 characters.");


QString badTool()
{
    QStringList ids;
    for (const auto &tool : aiTools())
        ids.append(tool.id);
    return QStringLiteral("tool must be one of: ") + ids.join(QStringLiteral(", ")) + u'.';
}
} // namespace

const QList<AiTool> &aiTools()
{
    static const QList<AiTool> tools {
        { QStringLiteral("claude-code"), QStringLiteral("Claude Code"),
            { QStringLiteral("-p"), QStringLiteral("--permission-mode"), QStringLiteral("bypassPermissions"),
                QStringLiteral("--output-format"), QStringLiteral("stream-json"), QStringLiteral("--verbose") } },
        { QStringLiteral("codex"), QStringLiteral("Codex CLI"),
            { QStringLiteral("exec"), QStringLiteral("--sandbox"), QStringLiteral("danger-full-access"),
                QStringLiteral("--skip-git-repo-check"), QStringLiteral("-") } },
    };
    return tools;
}

const AiTool *findAiTool(const QString &id)
{
    for (const auto &tool : aiTools()) {
        if (tool.id == id)
            return &tool;
    }
    return nullptr;
}

Result<AiToolRequest> AiToolRequest::parse(const QString &json)
{
    const auto read = readJsonObject(json, kNotJson, kNotObject);
    if (!read)
        return Failure{read.error()};
    const auto &object = *read;
    const auto tool = object.value(QStringLiteral("tool"));
    if (!tool.isString() || !findAiTool(tool.toString()))
        return Failure{badTool()};
    const auto prompt = object.value(QStringLiteral("prompt"));
    const auto text = prompt.toString();
    if (!prompt.isString() || text.trimmed().isEmpty() || text.size() > kMaxPrompt || text.contains(QChar(0)))
        return Failure{kBadPrompt};
    return AiToolRequest { tool.toString(), text.trimmed() };
}
