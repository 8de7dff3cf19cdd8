#include "app_shell/web_message.h"

#include "computer/terminal_step.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {
constexpr qsizetype maxId = 64;
constexpr qsizetype maxWorker = 100;
constexpr qsizetype maxCompanionScope = 240;
constexpr qsizetype maxCommand = 8000;
constexpr qsizetype maxShellText = 8000;
constexpr qsizetype maxReason = 1000;
constexpr qsizetype maxPersonId = 97;

using Parser = ParsedWebMessage (*)(const QJsonObject &, const WebMessageContext &);

// One message's members with the checks every kind shares.
class Fields final {
public:
    Fields(const QJsonObject &object, const WebMessageContext &context)
        : m_object(object)
        , m_context(context)
    {
    }

    QJsonValue value(const char *key) const { return m_object.value(QLatin1String(key)); }

    // "page" when it is the current page token.
    std::optional<QString> page() const
    {
        const auto sent = value("page");
        if (!m_context.pageToken || !sent.isString() || sent.toString() != *m_context.pageToken)
            return std::nullopt;
        return sent.toString();
    }

    std::optional<QString> string(const char *key, qsizetype max = maxWebMessageLength) const
    {
        const auto member = value(key);
        if (!member.isString() || member.toString().size() > max)
            return std::nullopt;
        return member.toString();
    }

    // Lenient read: a value that is not a string counts as missing.
    std::optional<QString> stringOrNull(const char *key) const { return string(key); }

    std::optional<QString> scope() const
    {
        const auto member = value("scope");
        return isValidScope(member) ? std::optional(member.toString()) : std::nullopt;
    }

    bool isTrue(const char *key) const
    {
        const auto member = value(key);
        return member.isBool() && member.toBool();
    }

    bool absentOrNull(const char *key) const
    {
        const auto member = value(key);
        return member.isUndefined() || member.isNull();
    }

    const WebMessageContext &context() const { return m_context; }

private:
    const QJsonObject &m_object;
    const WebMessageContext &m_context;
};

// Cut to `max` UTF-16 units without splitting a surrogate pair.
QString cut(QString text, qsizetype max)
{
    if (text.size() <= max)
        return text;
    qsizetype end = max;
    if (text.at(end - 1).isHighSurrogate())
        --end;
    text.truncate(end);
    return text;
}

QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isNull() || value.isUndefined())
        return {};
    const QByteArray json = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

ParsedWebMessage personPanel(const QJsonObject &object, const WebMessageContext &context)
{
    const Fields f(object, context);
    const auto page = f.page();
    if (!page)
        return DroppedWebMessage {};
    const auto scope = f.string("scope");
    if (!scope || !f.value("packet").isObject())
        return DroppedWebMessage {};
    return PersonPanelMessage { *page, *scope, f.value("packet").toObject() };
}

ParsedWebMessage personCompanion(const QJsonObject &object, const WebMessageContext &context)
{
    const Fields f(object, context);
    const auto page = f.page();
    if (!page)
        return DroppedWebMessage {};
    const auto id = f.string("id", maxId);
    if (!id)
        return DroppedWebMessage {};
    const auto scope = f.string("scope", maxCompanionScope);
    if (!scope)
        return DroppedWebMessage {};
    return PersonCompanionMessage { *page, *id, *scope, f.value("selection") };
}

std::optional<QMap<QString, QString>> peopleOf(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QMap<QString, QString> people;
    for (const auto &entry : value.toArray()) {
        const auto pair = entry.toArray();
        if (!entry.isArray() || pair.size() != 2 || !pair[0].isString() || !pair[1].isString())
            continue;
        const QString id = pair[0].toString();
        if (!id.isEmpty() && id.size() <= maxPersonId)
            people.insert(id, pair[1].toString());
    }
    return people;
}

ParsedWebMessage environmentScope(const QJsonObject &object, const WebMessageContext &context)
{
    const Fields f(object, context);
    const auto id = f.string("id");
    if (!id || !context.hasScopeRequest || !context.hasScopeRequest(*id))
        return DroppedWebMessage {};
    if (!f.page())
        return DroppedWebMessage {};
    EnvironmentScopeAnswer answer { *id, std::nullopt };
    const auto scope = f.scope();
    const auto people = peopleOf(f.value("people"));
    if (scope && people)
        answer.scope = EnvironmentScope { *people, *scope };
    return answer;
}

ParsedWebMessage copilot(const QJsonObject &object, const WebMessageContext &context)
{
    const Fields f(object, context);
    const auto page = f.page();
    if (!page)
        return DroppedWebMessage {};
    const auto action = f.string("action");
    if (!action)
        return DroppedWebMessage {};
    return CopilotMessage { *page, *action, f.stringOrNull("section"), f.stringOrNull("key"), f.value("value"),
        f.stringOrNull("name") };
}

ParsedWebMessage copilotCredentials(const QJsonObject &object, const WebMessageContext &context)
{
    const Fields f(object, context);
    const auto id = f.string("id");
    if (!id || !context.hasCredentialsRequest || !context.hasCredentialsRequest(*id))
        return DroppedWebMessage {};
    CopilotCredentialsAnswer answer { *id, std::nullopt };
    const auto wsUrl = f.string("wsUrl");
    const auto token = f.string("token");
    if (f.page() && wsUrl && wsUrl->startsWith(u"ws") && token && !token->isEmpty())
        answer.credentials = CopilotCredentials { *wsUrl, *token, f.stringOrNull("orgId") };
    return answer;
}

ParsedWebMessage computerSettings(const QJsonObject &object, const WebMessageContext &context)
{
    const Fields f(object, context);
    const auto page = f.page();
    if (!page)
        return DroppedWebMessage {};
    return ComputerSettingsMessage { *page, f.value("workerId"), f.value("name") };
}

ParsedWebMessage workspaceEnvironment(const QJsonObject &object, const WebMessageContext &context)
{
    const Fields f(object, context);
    const auto page = f.page();
    const auto id = f.string("id", maxId);
    const auto worker = f.string("worker", maxWorker);
    const auto scope = f.scope();
    if (!page || !id || !worker || !scope)
        return DroppedWebMessage {};
    return WorkspaceEnvironmentMessage { *page, *id, *worker, *scope, f.stringOrNull("address"), f.stringOrNull("open"),
        f.stringOrNull("mode"), f.isTrue("choose"), f.isTrue("clear") };
}

bool isShellAction(const QString &action)
{
    static const QStringList actions { QStringLiteral("open"), QStringLiteral("input"), QStringLiteral("resize"),
        QStringLiteral("interrupt"), QStringLiteral("close"), QStringLiteral("list") };
    return actions.contains(action);
}

ParsedWebMessage shell(const QJsonObject &object, const WebMessageContext &context)
{
    const Fields f(object, context);
    const auto page = f.page();
    const auto worker = f.string("worker", maxWorker);
    const auto action = f.string("action");
    if (!page || !worker || !action || !isShellAction(*action))
        return DroppedWebMessage {};
    const auto scope = f.scope();
    if (!scope)
        return DroppedWebMessage {};
    ShellMessage message { *page, *worker, *scope, *action, std::nullopt, QStringLiteral("main") };
    if (!f.absentOrNull("terminal")) {
        const auto terminal = f.value("terminal");
        if (!terminal.isString() || !isValidTerminalName(terminal.toString()))
            return DroppedWebMessage {};
        message.terminal = terminal.toString();
    }
    if (!f.absentOrNull("text")) {
        message.text = f.string("text", maxShellText);
        if (!message.text || message.text->contains(QChar(u'\0')))
            return DroppedWebMessage {};
    }
    return message;
}

ParsedWebMessage readAloud(const QJsonObject &object, const WebMessageContext &context)
{
    const Fields f(object, context);
    return ReadAloudMessage { f.stringOrNull("page"), f.stringOrNull("id") };
}

ParsedWebMessage stopReadAloud(const QJsonObject &object, const WebMessageContext &context)
{
    const Fields f(object, context);
    const auto page = f.page();
    if (!page)
        return DroppedWebMessage {};
    return StopReadAloudMessage { *page, f.stringOrNull("id") };
}

ParsedWebMessage cancelVoiceTerminal(const QJsonObject &object, const WebMessageContext &context)
{
    const Fields f(object, context);
    const auto page = f.page();
    // Cancel callbacks are registered under string ids only.
    const auto id = f.string("id");
    if (!page || !id)
        return DroppedWebMessage {};
    return CancelVoiceTerminalMessage { *page, *id };
}

ParsedWebMessage terminal(const QJsonObject &object, const WebMessageContext &context, bool voice)
{
    const Fields f(object, context);
    const auto page = f.page();
    const auto id = f.string("id", maxId);
    const auto worker = f.string("worker", maxWorker);
    const auto command = f.string("command", maxCommand);
    const auto scope = f.scope();
    if (!page || !id || !worker || !command || !scope)
        return DroppedWebMessage {};
    return TerminalMessage { *page, *id, *worker, *scope, *command, cut(textOf(f.value("reason")), maxReason), voice };
}

ParsedWebMessage textRequest(const QJsonObject &object, const WebMessageContext &context)
{
    return terminal(object, context, false);
}

ParsedWebMessage voiceRequest(const QJsonObject &object, const WebMessageContext &context)
{
    return terminal(object, context, true);
}

template<typename Message> ParsedWebMessage pageRequest(const QJsonObject &object, const WebMessageContext &context)
{
    const Fields f(object, context);
    const auto page = f.page();
    const auto id = f.string("id", maxId);
    if (!page || !id)
        return DroppedWebMessage {};
    return Message { *page, *id };
}

ParsedWebMessage notify(const QJsonObject &object, const WebMessageContext &context)
{
    const Fields f(object, context);
    for (const char *key : { "title", "body", "url" }) {
        if (!f.absentOrNull(key) && !f.value(key).isString())
            return DroppedWebMessage {};
    }
    NotifyMessage message;
    const QString title = f.value("title").toString();
    message.title = title.trimmed().isEmpty() ? QStringLiteral("Olva") : title;
    message.body = f.value("body").toString();
    const auto url = f.stringOrNull("url");
    if (url && context.isInApp && context.isInApp(*url))
        message.clickUrl = url;
    return message;
}

const QHash<QString, Parser> &parsers()
{
    static const QHash<QString, Parser> table {
        { QStringLiteral("person-panel"), personPanel },
        { QStringLiteral("person-companion"), personCompanion },
        { QStringLiteral("environment-scope"), environmentScope },
        { QStringLiteral("copilot"), copilot },
        { QStringLiteral("copilot-credentials"), copilotCredentials },
        { QStringLiteral("computer-settings"), computerSettings },
        { QStringLiteral("workspace-environment"), workspaceEnvironment },
        { QStringLiteral("shell"), shell },
        { QStringLiteral("read-aloud"), readAloud },
        { QStringLiteral("stop-read-aloud"), stopReadAloud },
        { QStringLiteral("cancel-voice-terminal"), cancelVoiceTerminal },
        { QStringLiteral("terminal"), textRequest },
        { QStringLiteral("voice-terminal"), voiceRequest },
        { QStringLiteral("choose-text-file"), pageRequest<ChooseTextFileMessage> },
        { QStringLiteral("system-specs"), pageRequest<SystemSpecsMessage> },
        { QStringLiteral("notify"), notify },
    };
    return table;
}
} // namespace

bool ShellMessage::queued() const
{
    return action == u"input" || action == u"resize" || action == u"interrupt";
}

ParsedWebMessage parseWebMessage(QStringView text, const WebMessageContext &context)
{
    if (text.size() > maxWebMessageLength)
        return DroppedWebMessage {};
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return DroppedWebMessage {};
    const QJsonObject object = document.object();
    const auto type = object.value(QLatin1String("type"));
    const auto parser = parsers().value(type.toString());
    if (!type.isString() || !parser)
        return DroppedWebMessage {};
    return parser(object, context);
}

bool isValidScope(const QJsonValue &value)
{
    if (!value.isString())
        return false;
    const QString scope = value.toString();
    if (scope.size() != 64)
        return false;
    return std::all_of(
        scope.begin(), scope.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}
