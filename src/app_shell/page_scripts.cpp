#include "app_shell/page_scripts.h"

#include "app_shell/script_json.h"

#include <optional>

namespace {
QString originGuard(const QString &webOrigin)
{
    return QStringLiteral("if (location.origin === ") + PageScripts::jsonLiteral(webOrigin) + QStringLiteral(") ");
}

struct ReplyText {
    QStringView key;
    const QStringList &text;
};

// {"id": id, ...result, key: text} with "id" first; the request id wins over one in the
// result, and the text over a result entry of its name.
void appendReplyDetail(QString &out, const QString &id, const QJsonObject &result, std::optional<ReplyText> text)
{
    out.append(u"{\"id\":");
    ScriptJson::appendString(out, id);
    for (auto it = result.begin(); it != result.end(); ++it) {
        if (it.key() == u"id" || (text && it.key() == text->key))
            continue;
        out.append(u',');
        ScriptJson::appendString(out, it.key());
        out.append(u':');
        ScriptJson::appendValue(out, it.value());
    }
    if (text && text->key != u"id") {
        out.append(u',');
        ScriptJson::appendString(out, text->key);
        out.append(u':');
        ScriptJson::appendStrings(out, text->text);
    }
    out.append(u'}');
}

void writeReplyScript(QString &script, const QString &webOrigin, const QString &function, const QString &page,
    const QString &id, const QJsonObject &result, std::optional<ReplyText> text)
{
    script.truncate(0);
    // Room for the text as it mostly is, so that megabytes of output are not moved again.
    if (text) {
        qsizetype size = 0;
        for (const auto &piece : text->text)
            size += piece.size();
        const auto room = size + size / 8 + 256;
        // Growing in place would copy the old script's megabytes for nothing.
        if (script.capacity() < room)
            script = QString();
        script.reserve(room);
    }
    script += originGuard(webOrigin);
    script += u"window.olvaDesktop?.[";
    ScriptJson::appendString(script, function);
    script += u"]?.(";
    ScriptJson::appendString(script, page);
    script += u", ";
    appendReplyDetail(script, id, result, text);
    script.append(u')');
}
} // namespace

namespace PageScripts {

QString jsonLiteral(const QJsonValue &value)
{
    QString text;
    ScriptJson::appendValue(text, value);
    return text;
}

QString reply(const QString &webOrigin, const QString &function, const QString &page, const QString &id,
    const QJsonObject &result)
{
    QString script;
    writeReplyScript(script, webOrigin, function, page, id, result, std::nullopt);
    return script;
}

void writeReply(QString &script, const QString &webOrigin, const QString &function, const QString &page,
    const QString &id, const QJsonObject &result, QStringView textKey, const QStringList &text)
{
    writeReplyScript(script, webOrigin, function, page, id, result, ReplyText { textKey, text });
}

QString pageEvent(const QString &webOrigin, const QString &name, const QJsonObject &detail)
{
    return originGuard(webOrigin) + QStringLiteral("window.dispatchEvent(new CustomEvent(") + jsonLiteral(name)
        + QStringLiteral(", {detail: ") + jsonLiteral(detail) + QStringLiteral("}))");
}

QString voiceEvent(const QString &webOrigin, bool pressed)
{
    return pageEvent(webOrigin, QStringLiteral("olva:voice"), QJsonObject { { QStringLiteral("pressed"), pressed } });
}

QString copilotState(const QString &webOrigin, const QJsonObject &state)
{
    const QString json = jsonLiteral(state);
    return QStringLiteral("if (location.origin === ") + jsonLiteral(webOrigin)
        + QStringLiteral(" && window.olvaDesktop && window.olvaDesktop.copilot) { window.olvaDesktop.copilot.state = ")
        + json + QStringLiteral("; window.dispatchEvent(new CustomEvent(\"olva:copilot-state\", {detail: ") + json
        + QStringLiteral("})); }");
}

QString credentialsRequest(const QString &id)
{
    return QStringLiteral("void window.olvaDesktop?.copilotCredentials?.(") + jsonLiteral(id) + u')';
}

QString environmentScopeRequest(const QString &id, bool includePeople)
{
    return QStringLiteral("void window.olvaDesktop?.loadEnvironmentScope?.(") + jsonLiteral(id) + QStringLiteral(", ")
        + (includePeople ? QStringLiteral("true") : QStringLiteral("false")) + u')';
}

} // namespace PageScripts
