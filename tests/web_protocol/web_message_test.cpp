#include "app_shell/web_message.h"
#include "policy/navigation_policy.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
const QString token = QStringLiteral("Qm9va3NBbmRUZWFz");
const QString scope = QString(64, u'a').replace(0, 6, QStringLiteral("0123ef"));
const NavigationPolicy policy(QUrl(QStringLiteral("https://app.olva.ai")));

WebMessageContext context(std::optional<QString> page = token)
{
    WebMessageContext ctx;
    ctx.pageToken = std::move(page);
    ctx.hasScopeRequest = [](const QString &id) { return id == u"scope-1"; };
    ctx.hasCredentialsRequest = [](const QString &id) { return id == u"cred-1"; };
    ctx.isInApp = [](const QString &url) { return policy.isInApp(url); };
    return ctx;
}

QString text(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// `object` with `key` set to `value`, or removed when `value` is undefined.
QJsonObject with(QJsonObject object, const char *key, const QJsonValue &value)
{
    if (value.isUndefined())
        object.remove(QLatin1String(key));
    else
        object.insert(QLatin1String(key), value);
    return object;
}

QJsonObject terminal()
{
    return { { "type", "terminal" }, { "page", token }, { "id", "req-1" }, { "worker", "Ann (a1)" },
        { "command", "ls" }, { "scope", scope }, { "reason", "look" } };
}

QJsonObject shell()
{
    return { { "type", "shell" }, { "page", token }, { "worker", "Ann (a1)" }, { "action", "input" },
        { "scope", scope }, { "terminal", "build-2" }, { "text", "ls\r" } };
}

QJsonObject workspace()
{
    return { { "type", "workspace-environment" }, { "page", token }, { "id", "env-1" }, { "worker", "Ann (a1)" },
        { "scope", scope }, { "open", "browser" }, { "address", "https://example.com" }, { "choose", true },
        { "clear", "true" } };
}

QJsonObject scopeAnswer()
{
    return { { "type", "environment-scope" }, { "page", token }, { "id", "scope-1" }, { "scope", scope },
        { "people", QJsonArray { QJsonArray { "a", "Ann" } } } };
}

QJsonObject credentialsAnswer()
{
    return { { "type", "copilot-credentials" }, { "page", token }, { "id", "cred-1" },
        { "wsUrl", "wss://live.olva.ai/copilot" }, { "token", "key" }, { "orgId", "org-1" } };
}

struct DispatchCase {
    const char *name;
    QString text;
    std::size_t expected; // index in ParsedWebMessage; 0 is dropped
    bool noCurrentPage = false;
};

void PrintTo(const DispatchCase &c, std::ostream *os)
{
    *os << c.name;
}

std::size_t indexOf(const ParsedWebMessage &message)
{
    return message.index();
}

template<typename T> std::size_t kindOf()
{
    return ParsedWebMessage(T {}).index();
}

std::vector<DispatchCase> dispatchCases()
{
    const auto dropped = kindOf<DroppedWebMessage>();
    const auto terminalKind = kindOf<TerminalMessage>();
    const auto shellKind = kindOf<ShellMessage>();
    const QJsonObject copilotMessage { { "type", "copilot" }, { "page", token }, { "action", "on" } };
    return {
        // Every kind, accepted.
        { "PersonPanel",
            text({ { "type", "person-panel" }, { "page", token }, { "scope", "s" }, { "packet", QJsonObject {} } }),
            kindOf<PersonPanelMessage>() },
        { "PersonCompanion",
            text({ { "type", "person-companion" }, { "page", token }, { "id", "1" }, { "scope", QString(240, u's') } }),
            kindOf<PersonCompanionMessage>() },
        { "EnvironmentScope", text(scopeAnswer()), kindOf<EnvironmentScopeAnswer>() },
        { "Copilot", text(copilotMessage), kindOf<CopilotMessage>() },
        { "CopilotCredentials", text(credentialsAnswer()), kindOf<CopilotCredentialsAnswer>() },
        { "ComputerSettings", text({ { "type", "computer-settings" }, { "page", token } }),
            kindOf<ComputerSettingsMessage>() },
        { "WorkspaceEnvironment", text(workspace()), kindOf<WorkspaceEnvironmentMessage>() },
        { "Shell", text(shell()), shellKind },
        { "ReadAloud", text({ { "type", "read-aloud" }, { "id", "1" }, { "text", "hi" } }),
            kindOf<ReadAloudMessage>() },
        { "StopReadAloud", text({ { "type", "stop-read-aloud" }, { "page", token } }), kindOf<StopReadAloudMessage>() },
        { "CancelVoiceTerminal", text({ { "type", "cancel-voice-terminal" }, { "page", token }, { "id", "v" } }),
            kindOf<CancelVoiceTerminalMessage>() },
        { "Terminal", text(terminal()), terminalKind },
        { "VoiceTerminal", text(with(terminal(), "type", "voice-terminal")), terminalKind },
        { "ChooseTextFile", text({ { "type", "choose-text-file" }, { "page", token }, { "id", "f" } }),
            kindOf<ChooseTextFileMessage>() },
        { "SystemSpecs", text({ { "type", "system-specs" }, { "page", token }, { "id", "s" } }),
            kindOf<SystemSpecsMessage>() },
        { "NotifyFromAnyPage", text({ { "type", "notify" }, { "title", "Hi" } }), kindOf<NotifyMessage>(), true },
        { "TerminalId64", text(with(terminal(), "id", QString(64, u'i'))), terminalKind },
        { "ShellTerminalName24", text(with(shell(), "terminal", QString(24, u't'))), shellKind },
        { "ShellText8000", text(with(shell(), "text", QString(8000, u'x'))), shellKind },
        { "TerminalCommand8000", text(with(terminal(), "command", QString(8000, u'c'))), terminalKind },

        // The envelope.
        { "NotJson", QStringLiteral("{\"type\": \"notify\""), dropped },
        { "Array", QStringLiteral("[{\"type\":\"notify\"}]"), dropped },
        { "String", QStringLiteral("\"notify\""), dropped },
        { "UnknownType", text({ { "type", "run-anything" }, { "page", token } }), dropped },
        { "TypeNotString", text({ { "type", 1 }, { "page", token } }), dropped },
        { "OverSizeCap", text({ { "type", "notify" }, { "body", QString(maxWebMessageLength, u'b') } }), dropped },

        // Page ownership.
        { "MissingPage", text(with(terminal(), "page", QJsonValue::Undefined)), dropped },
        { "StalePage", text(with(terminal(), "page", "AAAAAAAAAAAAAAAA")), dropped },
        { "PageNotString", text(with(copilotMessage, "page", 1)), dropped },
        { "NoCurrentPage", text(copilotMessage), dropped, true },
        { "StopReadAloudStale", text({ { "type", "stop-read-aloud" }, { "page", "old" } }), dropped },

        // Sizes and forms.
        { "TerminalId65", text(with(terminal(), "id", QString(65, u'i'))), dropped },
        { "TerminalIdNumber", text(with(terminal(), "id", 7)), dropped },
        { "TerminalWorker101", text(with(terminal(), "worker", QString(101, u'w'))), dropped },
        { "TerminalCommand8001", text(with(terminal(), "command", QString(8001, u'c'))), dropped },
        { "TerminalCommandMissing", text(with(terminal(), "command", QJsonValue::Undefined)), dropped },
        { "ScopeUpperCase", text(with(terminal(), "scope", scope.toUpper())), dropped },
        { "Scope63", text(with(terminal(), "scope", scope.left(63))), dropped },
        { "ScopeNotHex", text(with(terminal(), "scope", QString(64, u'g'))), dropped },
        { "ShellNulInText", text(with(shell(), "text", QStringLiteral("ls") + QChar(u'\0'))), dropped },
        { "ShellText8001", text(with(shell(), "text", QString(8001, u'x'))), dropped },
        { "ShellTextNumber", text(with(shell(), "text", 5)), dropped },
        { "ShellUnknownAction", text(with(shell(), "action", "exec")), dropped },
        { "ShellBadScope", text(with(shell(), "scope", "x")), dropped },
        { "ShellTerminalName25", text(with(shell(), "terminal", QString(25, u't'))), dropped },
        { "ShellTerminalUpperCase", text(with(shell(), "terminal", "Main")), dropped },
        { "ShellTerminalLeadingDash", text(with(shell(), "terminal", "-x")), dropped },
        { "ShellTerminalSlash", text(with(shell(), "terminal", "a/b")), dropped },
        { "ShellTerminalEmpty", text(with(shell(), "terminal", "")), dropped },
        { "ShellTerminalNumber", text(with(shell(), "terminal", 3)), dropped },
        { "ShellWorker101", text(with(shell(), "worker", QString(101, u'w'))), dropped },
        { "PersonPanelPacketArray",
            text({ { "type", "person-panel" }, { "page", token }, { "scope", "s" }, { "packet", QJsonArray {} } }),
            dropped },
        { "PersonPanelScopeMissing",
            text({ { "type", "person-panel" }, { "page", token }, { "packet", QJsonObject {} } }), dropped },
        { "PersonCompanionScope241",
            text({ { "type", "person-companion" }, { "page", token }, { "id", "1" }, { "scope", QString(241, u's') } }),
            dropped },
        { "CopilotActionMissing", text(with(copilotMessage, "action", QJsonValue::Undefined)), dropped },
        { "WorkspaceBadScope", text(with(workspace(), "scope", QJsonValue::Null)), dropped },
        { "WorkspaceId65", text(with(workspace(), "id", QString(65, u'i'))), dropped },
        { "ChooseTextFileIdMissing", text({ { "type", "choose-text-file" }, { "page", token } }), dropped },
        { "SystemSpecsId65", text({ { "type", "system-specs" }, { "page", token }, { "id", QString(65, u'i') } }),
            dropped },
        { "CancelVoiceTerminalStale", text({ { "type", "cancel-voice-terminal" }, { "page", "old" }, { "id", "v" } }),
            dropped },
        { "ScopeAnswerNotPending", text(with(scopeAnswer(), "id", "scope-2")), dropped },
        { "ScopeAnswerStalePage", text(with(scopeAnswer(), "page", "old")), dropped },
        { "CredentialsNotPending", text(with(credentialsAnswer(), "id", "cred-2")), dropped },
        { "NotifyTitleNumber", text({ { "type", "notify" }, { "title", 3 } }), dropped },
        { "NotifyUrlObject", text({ { "type", "notify" }, { "url", QJsonObject {} } }), dropped },
    };
}

class Dispatch : public testing::TestWithParam<DispatchCase> { };

TEST_P(Dispatch, ChecksEveryKind)
{
    const auto &c = GetParam();
    const auto ctx = c.noCurrentPage ? context(std::nullopt) : context();
    EXPECT_EQ(indexOf(parseWebMessage(c.text, ctx)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(WebMessage, Dispatch, testing::ValuesIn(dispatchCases()),
    [](const auto &info) { return std::string(info.param.name); });

template<typename T> T parsed(const QJsonObject &object, const WebMessageContext &ctx = context())
{
    const auto message = parseWebMessage(text(object), ctx);
    if (!std::holds_alternative<T>(message)) {
        ADD_FAILURE() << "unexpected kind " << message.index();
        return T {};
    }
    return std::get<T>(message);
}

TEST(WebMessage, TerminalReasonIsTextCutTo1000)
{
    struct Case {
        const char *name;
        QJsonValue reason;
        QString expected;
    };
    const QString emoji = QStringLiteral("\U0001F600");
    const Case cases[] = {
        { "long text", QString(3000, u'r'), QString(1000, u'r') },
        { "absent", QJsonValue::Undefined, QString() },
        { "null", QJsonValue::Null, QString() },
        { "number", 5, QStringLiteral("5") },
        { "pair not split", QString(999, u'r') + emoji, QString(999, u'r') },
    };
    for (const auto &c : cases)
        EXPECT_EQ(parsed<TerminalMessage>(with(terminal(), "reason", c.reason)).reason, c.expected) << c.name;
}

TEST(WebMessage, TerminalCarriesItsFieldsAndVoiceFlag)
{
    const auto plain = parsed<TerminalMessage>(terminal());
    EXPECT_EQ(plain.page, token);
    EXPECT_EQ(plain.id, u"req-1");
    EXPECT_EQ(plain.worker, u"Ann (a1)");
    EXPECT_EQ(plain.scope, scope);
    EXPECT_EQ(plain.command, u"ls");
    EXPECT_FALSE(plain.voice);
    EXPECT_TRUE(parsed<TerminalMessage>(with(terminal(), "type", "voice-terminal")).voice);
}

TEST(WebMessage, ShellDefaultsAndQueueing)
{
    const auto bare = parsed<ShellMessage>(
        with(with(with(shell(), "terminal", QJsonValue::Undefined), "text", QJsonValue::Null), "action", "open"));
    EXPECT_EQ(bare.terminal, u"main");
    EXPECT_FALSE(bare.text);
    EXPECT_FALSE(bare.queued());

    const auto input = parsed<ShellMessage>(shell());
    EXPECT_EQ(input.terminal, u"build-2");
    EXPECT_EQ(input.text, u"ls\r");
    EXPECT_TRUE(input.queued());
    EXPECT_TRUE(parsed<ShellMessage>(with(shell(), "action", "resize")).queued());
    EXPECT_TRUE(parsed<ShellMessage>(with(shell(), "action", "interrupt")).queued());
    EXPECT_FALSE(parsed<ShellMessage>(with(shell(), "action", "list")).queued());
}

TEST(WebMessage, ScopeAnswerBuildsThePeopleMap)
{
    const QJsonArray people { QJsonArray { "a", "Ann" }, QJsonArray { "", "Bob" }, QJsonArray { "c" },
        QJsonArray { "a", "Anna" } };
    const auto answer = parsed<EnvironmentScopeAnswer>(with(scopeAnswer(), "people", people));
    EXPECT_EQ(answer.id, u"scope-1");
    ASSERT_TRUE(answer.scope);
    EXPECT_EQ(answer.scope->scope, scope);
    EXPECT_EQ(answer.scope->people, (QMap<QString, QString> { { "a", "Anna" } }));
}

TEST(WebMessage, ScopeAnswerSkipsBadPeopleEntriesAndCompletesEmptyOnBadForm)
{
    const QJsonArray people { QJsonArray { QString(97, u'p'), "Long" }, QJsonArray { QString(98, u'q'), "Too long" },
        QJsonArray { "n", 1 }, QJsonArray { "x", "X", "extra" }, "loose", QJsonArray { "b", "Bo" } };
    const auto answer = parsed<EnvironmentScopeAnswer>(with(scopeAnswer(), "people", people));
    ASSERT_TRUE(answer.scope);
    EXPECT_EQ(answer.scope->people, (QMap<QString, QString> { { QString(97, u'p'), "Long" }, { "b", "Bo" } }));

    EXPECT_FALSE(parsed<EnvironmentScopeAnswer>(with(scopeAnswer(), "people", QJsonObject {})).scope);
    EXPECT_FALSE(parsed<EnvironmentScopeAnswer>(with(scopeAnswer(), "scope", "nope")).scope);
    // What the bridge posts when its account check failed.
    const QJsonObject failed { { "type", "environment-scope" }, { "page", token }, { "id", "scope-1" } };
    EXPECT_FALSE(parsed<EnvironmentScopeAnswer>(failed).scope);
}

TEST(WebMessage, CredentialsAnswers)
{
    struct Case {
        const char *name;
        QJsonObject message;
        bool credentials;
    };
    const Case cases[] = {
        { "complete", credentialsAnswer(), true },
        { "wsUrl not ws", with(credentialsAnswer(), "wsUrl", "https://live.olva.ai"), false },
        { "wsUrl missing", with(credentialsAnswer(), "wsUrl", QJsonValue::Undefined), false },
        { "empty token", with(credentialsAnswer(), "token", ""), false },
        { "token number", with(credentialsAnswer(), "token", 12), false },
        { "stale page", with(credentialsAnswer(), "page", "old"), false },
        { "bridge failure", QJsonObject { { "type", "copilot-credentials" }, { "page", token }, { "id", "cred-1" } },
            false },
    };
    for (const auto &c : cases) {
        const auto answer = parsed<CopilotCredentialsAnswer>(c.message);
        EXPECT_EQ(answer.id, u"cred-1") << c.name;
        EXPECT_EQ(answer.credentials.has_value(), c.credentials) << c.name;
    }
    const auto complete = parsed<CopilotCredentialsAnswer>(credentialsAnswer()).credentials;
    ASSERT_TRUE(complete);
    EXPECT_EQ(complete->wsUrl, u"wss://live.olva.ai/copilot");
    EXPECT_EQ(complete->token, u"key");
    EXPECT_EQ(complete->orgId, u"org-1");
    EXPECT_FALSE(parsed<CopilotCredentialsAnswer>(with(credentialsAnswer(), "orgId", 4)).credentials->orgId);
}

TEST(WebMessage, NotifyTitleBodyAndClickTarget)
{
    struct Case {
        const char *name;
        QJsonObject message;
        QString title;
        QString body;
        std::optional<QString> clickUrl;
    };
    const Case cases[] = {
        { "blank title", { { "type", "notify" }, { "title", "   " }, { "body", "b" } }, "Olva", "b", std::nullopt },
        { "null fields", { { "type", "notify" }, { "title", QJsonValue::Null }, { "body", QJsonValue::Null } }, "Olva",
            "", std::nullopt },
        { "untrimmed title kept", { { "type", "notify" }, { "title", " Hi " } }, " Hi ", "", std::nullopt },
        { "in-app url", { { "type", "notify" }, { "title", "T" }, { "url", "https://app.olva.ai/chat/1" } }, "T", "",
            QStringLiteral("https://app.olva.ai/chat/1") },
        { "foreign url", { { "type", "notify" }, { "title", "T" }, { "url", "https://evil.example/" } }, "T", "",
            std::nullopt },
    };
    for (const auto &c : cases) {
        const auto message = parsed<NotifyMessage>(c.message, context(std::nullopt));
        EXPECT_EQ(message.title, c.title) << c.name;
        EXPECT_EQ(message.body, c.body) << c.name;
        EXPECT_EQ(message.clickUrl, c.clickUrl) << c.name;
    }
}

TEST(WebMessage, LenientMembersTakeTheirDefaults)
{
    const auto copilot = parsed<CopilotMessage>({ { "type", "copilot" }, { "page", token }, { "action", "set" },
        { "key", 3 }, { "section", "audio" }, { "value", QJsonArray { 1 } } });
    EXPECT_FALSE(copilot.key);
    EXPECT_EQ(copilot.section, u"audio");
    EXPECT_FALSE(copilot.name);
    EXPECT_EQ(copilot.value, QJsonValue(QJsonArray { 1 }));

    const auto environment = parsed<WorkspaceEnvironmentMessage>(with(workspace(), "mode", 2));
    EXPECT_TRUE(environment.choose);
    EXPECT_FALSE(environment.clear); // the string "true" is not true
    EXPECT_EQ(environment.open, u"browser");
    EXPECT_FALSE(environment.mode);
}
} // namespace
