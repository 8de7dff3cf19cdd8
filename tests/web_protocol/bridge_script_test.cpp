#include "app_shell/bridge_script.h"
#include "node_check.h"

#include <gtest/gtest.h>

namespace {
BridgeValues values()
{
    BridgeValues v;
    v.isDesktop = true;
    v.version = QStringLiteral("1.4.0");
    v.pageToken = QStringLiteral("Qm9va3NBbmRUZWFz");
    v.webOrigin = QStringLiteral("https://app.olva.ai");
    v.copilotState = QJsonObject { { "phase", "idle" } };
    return v;
}

TEST(BridgeScript, InsertsNativeValuesAsJsonLiterals)
{
    auto v = values();
    v.version = QStringLiteral("1.4'\"</script>") + QChar(0x2028);
    const QString script = bridgeScript(v);
    EXPECT_TRUE(script.contains(QStringLiteral("version: \"1.4'\\\"</script>\\u2028\",")));
    EXPECT_TRUE(script.contains(QStringLiteral("var computerPage = \"Qm9va3NBbmRUZWFz\";")));
    EXPECT_TRUE(script.contains(QStringLiteral("var webOrigin = \"https://app.olva.ai\";")));
    EXPECT_TRUE(script.contains(QStringLiteral("state: {\"phase\":\"idle\"},")));
    EXPECT_TRUE(script.contains(QStringLiteral("var isDesktop = true;")));
    EXPECT_FALSE(script.contains(QChar(0x2028)));
}

TEST(BridgeScript, WithoutTokenTheDocumentGetsNoComputerMembers)
{
    auto v = values();
    v.pageToken.reset();
    v.isDesktop = false;
    const QString script = bridgeScript(v);
    EXPECT_TRUE(script.contains(QStringLiteral("var computerPage = null;")));
    EXPECT_TRUE(script.contains(QStringLiteral("var isDesktop = false;")));
}

TEST(BridgeScript, InsertedTextIsNeverFilledAgain)
{
    auto v = values();
    v.version = QStringLiteral("$$PAGE$$");
    const QString script = bridgeScript(v);
    EXPECT_TRUE(script.contains(QStringLiteral("version: \"$$PAGE$$\",")));
    EXPECT_EQ(script.count(QStringLiteral("Qm9va3NBbmRUZWFz")), 1);
    EXPECT_EQ(script.count(QStringLiteral("$$")), 2);
}

TEST(BridgeScript, ScriptsParse)
{
    auto hostile = values();
    hostile.version = QStringLiteral("1'\"\n</script>") + QChar(0x2029);
    hostile.pageToken.reset();
    for (const auto &script : { bridgeScript(values()), bridgeScript(hostile), documentCreationScript() }) {
        const auto error = nodeSyntaxError(script);
        if (!error)
            GTEST_SKIP() << "node is not on PATH";
        EXPECT_EQ(*error, QString());
    }
}
} // namespace
