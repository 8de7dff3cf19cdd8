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
