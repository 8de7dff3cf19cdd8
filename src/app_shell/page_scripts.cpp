#include "app_shell/page_scripts.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
QString originGuard(const QString &webOrigin)
{
    return QStringLiteral("if (location.origin === ") + PageScripts::jsonLiteral(webOrigin) + QStringLiteral(") ");
}

// {"id": id, ...result} with "id" first; the request id wins over one in the result.
QString replyDetail(const QString &id, QJsonObject result)
{
    result.remove(QStringLiteral("id"));
    QString text = QStringLiteral("{\"id\":") + PageScripts::jsonLiteral(id);
    const QString rest = PageScripts::jsonLiteral(result);
    if (rest.size() > 2)
        text += u',' + rest.mid(1, rest.size() - 2);
    return text + u'}';
}
} // namespace

namespace PageScripts {

QString jsonLiteral(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    QString text = QString::fromUtf8(array.mid(1, array.size() - 2));
    // Line and paragraph separators end a line in older JavaScript string literals.
    text.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    text.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return text;
}

QString reply(const QString &webOrigin, const QString &function, const QString &page, const QString &id,
    const QJsonObject &result)
{
    return originGuard(webOrigin) + QStringLiteral("window.olvaDesktop?.[") + jsonLiteral(function)
        + QStringLiteral("]?.(") + jsonLiteral(page) + QStringLiteral(", ") + replyDetail(id, result) + u')';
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
