#include "app_shell/page_scripts.h"

#include "app_shell/script_json.h"

namespace {
QString originGuard(const QString &webOrigin)
{
    return QStringLiteral("if (location.origin === ") + PageScripts::jsonLiteral(webOrigin) + QStringLiteral(") ");
}

// {"id": id, ...result} with "id" first; the request id wins over one in the result.
void appendReplyDetail(QString &out, const QString &id, const QJsonObject &result)
{
    out.append(u"{\"id\":");
    ScriptJson::appendString(out, id);
    for (auto it = result.begin(); it != result.end(); ++it) {
        if (it.key() == u"id")
            continue;
        out.append(u',');
        ScriptJson::appendString(out, it.key());
        out.append(u':');
        ScriptJson::appendValue(out, it.value());
    }
    out.append(u'}');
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
    QString script = originGuard(webOrigin) + QStringLiteral("window.olvaDesktop?.[") + jsonLiteral(function)
        + QStringLiteral("]?.(") + jsonLiteral(page) + QStringLiteral(", ");
    appendReplyDetail(script, id, result);
    script.append(u')');
    return script;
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
