#include "app_shell/page_scripts.h"
#include "node_check.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {
const QString origin = QStringLiteral("https://app.olva.ai");
const QString hostile = QStringLiteral("\"); alert(1); //</script>'") + QChar(0x2028);

TEST(PageScripts, ReplyPutsTheRequestIdFirstAndGuardsTheOrigin)
{
    const QJsonObject result { { "content", "ok" }, { "id", "forged" }, { "exitCode", 0 } };
    EXPECT_EQ(PageScripts::reply(origin, "receiveTerminal", "Qm9va3NBbmRUZWFz", "req-1", result),
        QStringLiteral("if (location.origin === \"https://app.olva.ai\") window.olvaDesktop?.[\"receiveTerminal\"]?.("
                       "\"Qm9va3NBbmRUZWFz\", {\"id\":\"req-1\",\"content\":\"ok\",\"exitCode\":0})"));
    EXPECT_EQ(PageScripts::reply(origin, "receiveShell", "p", "shell", {}),
        QStringLiteral("if (location.origin === \"https://app.olva.ai\") window.olvaDesktop?.[\"receiveShell\"]?.("
                       "\"p\", {\"id\":\"shell\"})"));
}

QString replyWithText(
    const QString &webOrigin, const QString &name, const QJsonObject &result, QStringView key, const QStringList &text)
{
    QString script = QStringLiteral("an earlier, longer script that must not show through");
    PageScripts::writeReply(script, webOrigin, name, name, name, result, key, text);
    return script;
}

TEST(PageScripts, ReplyTextGoesLastAndWinsOverTheResultButNotTheId)
{
    const QJsonObject result { { "data", "stale" }, { "event", "output" } };
    EXPECT_EQ(replyWithText(origin, "receiveShell", result, u"data", { "a\r\n", "\x1b[0m\"" }),
        QStringLiteral(
            "if (location.origin === \"https://app.olva.ai\") window.olvaDesktop?.[\"receiveShell\"]?.("
            "\"receiveShell\", {\"id\":\"receiveShell\",\"event\":\"output\",\"data\":\"a\\r\\n\\u001b[0m\\\"\"})"));
    EXPECT_EQ(replyWithText(origin, "receiveShell", {}, u"id", { "forged" }),
        PageScripts::reply(origin, "receiveShell", "receiveShell", "receiveShell", {}));
}

TEST(PageScripts, EventsAndPushesRunOnlyOnTheWebAppOrigin)
{
    EXPECT_EQ(PageScripts::pageEvent(origin, "olva:environment-changed", {}),
        QStringLiteral("if (location.origin === \"https://app.olva.ai\") "
                       "window.dispatchEvent(new CustomEvent(\"olva:environment-changed\", {detail: {}}))"));
    EXPECT_EQ(PageScripts::voiceEvent(origin, true),
        QStringLiteral("if (location.origin === \"https://app.olva.ai\") "
                       "window.dispatchEvent(new CustomEvent(\"olva:voice\", {detail: {\"pressed\":true}}))"));
    EXPECT_TRUE(PageScripts::copilotState(origin, { { "phase", "live" } })
                    .startsWith(QStringLiteral("if (location.origin === \"https://app.olva.ai\" && ")));
}

TEST(PageScripts, RequestsNameTheirIdAsJson)
{
    EXPECT_EQ(PageScripts::credentialsRequest("abc"),
        QStringLiteral("void window.olvaDesktop?.copilotCredentials?.(\"abc\")"));
    EXPECT_EQ(PageScripts::environmentScopeRequest("abc", true),
        QStringLiteral("void window.olvaDesktop?.loadEnvironmentScope?.(\"abc\", true)"));
}

TEST(PageScripts, HostileValuesStayInsideTheirLiterals)
{
    EXPECT_EQ(PageScripts::jsonLiteral(hostile), QStringLiteral("\"\\\"); alert(1); //</script>'\\u2028\""));
    const QJsonObject detail { { "text", hostile }, { "list", QJsonArray { hostile } } };
    const QString scripts[] = {
        PageScripts::reply(hostile, hostile, hostile, hostile, detail),
        replyWithText(hostile, hostile, detail, hostile, { hostile, hostile.repeated(9) }),
        PageScripts::pageEvent(hostile, hostile, detail),
        PageScripts::copilotState(hostile, detail),
        PageScripts::environmentScopeRequest(hostile, false),
    };
    for (const auto &script : scripts) {
        EXPECT_FALSE(script.contains(QChar(0x2028)));
        const auto error = nodeSyntaxError(script);
        if (!error)
            GTEST_SKIP() << "node is not on PATH";
        EXPECT_EQ(*error, QString()) << script.toStdString();
    }
}
} // namespace
