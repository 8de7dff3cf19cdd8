#include "computer/ai_tool_request.h"
#include "computer/desktop_command.h"

#include <gtest/gtest.h>

namespace {
const QString kNotJson = QString::fromUtf8(
    R"(Send olva-ai followed by a JSON object, for example olva-ai {"tool":"claude-code","prompt":"…"}.)");
const QString kBadTool = QStringLiteral("tool must be one of: claude-code, codex.");
const QString kBadPrompt = QStringLiteral("prompt is the instruction for the tool, up to 8000 characters.");
} // namespace

TEST(AiToolRequest, ReadsToolAndTrimmedPromptOrSaysWhatIsWrong)
{
    const struct {
        const char *what;
        QString json;
        QString error;
        QString tool;
        QString prompt;
    } cases[] = {
        { "claude", R"({"tool":"claude-code","prompt":"  fix the tests \n"})", {}, "claude-code", "fix the tests" },
        { "codex", R"({"tool":"codex","prompt":"a\nb"})", {}, "codex", "a\nb" },
        { "not json", R"({"tool":)", kNotJson, {}, {} },
        { "two values", R"({},{})", kNotJson, {}, {} },
        { "array", R"(["codex"])", "olva-ai takes a JSON object.", {}, {} },
        { "string", R"("codex")", "olva-ai takes a JSON object.", {}, {} },
        { "unknown tool", R"({"tool":"gemini","prompt":"x"})", kBadTool, {}, {} },
        { "tool by name", R"({"tool":"Claude Code","prompt":"x"})", kBadTool, {}, {} },
        { "tool not a string", R"({"tool":1,"prompt":"x"})", kBadTool, {}, {} },
        { "no prompt", R"({"tool":"codex"})", kBadPrompt, {}, {} },
        { "blank prompt", R"({"tool":"codex","prompt":" \n\t"})", kBadPrompt, {}, {} },
        { "prompt not a string", R"({"tool":"codex","prompt":5})", kBadPrompt, {}, {} },
        { "NUL in prompt", R"({"tool":"codex","prompt":"a\u0000b"})", kBadPrompt, {}, {} },
        { "too long", R"({"tool":"codex","prompt":")" + QString(8001, u'x') + R"("})", kBadPrompt, {}, {} },
        { "longest", R"({"tool":"codex","prompt":")" + QString(8000, u'x') + R"("})", {}, "codex",
            QString(8000, u'x') },
    };
    for (const auto &c : cases) {
        const auto parsed = AiToolRequest::parse(c.json);
        EXPECT_EQ(parsed.ok() ? QString() : parsed.error(), c.error) << c.what;
        if (parsed) {
            EXPECT_EQ(parsed->tool, c.tool) << c.what;
            EXPECT_EQ(parsed->prompt, c.prompt) << c.what;
        }
    }
}

TEST(AiToolRequest, DesktopCommandsCarryTheRequestAndTheWebsite)
{
    const auto ai = parseDesktopCommand(R"(olva-ai {"tool":"codex","prompt":"go"})");
    ASSERT_TRUE(ai.ok());
    EXPECT_EQ(ai->kind, DesktopCommandKind::assistantRun);
    EXPECT_EQ(ai->assistant.tool, u"codex");
    EXPECT_EQ(parseDesktopCommand(R"(olva-ai [)").error(), kNotJson);

    const auto browser = parseDesktopCommand("olva-browser https://example.com/docs?q=1");
    ASSERT_TRUE(browser.ok());
    EXPECT_EQ(browser->kind, DesktopCommandKind::browserOpening);
    EXPECT_EQ(browser->website, QUrl("https://example.com/docs?q=1"));
    const QString refused = "Enter an HTTP or HTTPS website address without credentials.";
    for (const auto *bad : { "olva-browser https://ada@example.com", "olva-browser https://ada:pw@example.com",
             "olva-browser ftp://example.com", "olva-browser file:///etc/passwd", "olva-browser ",
             "olva-browser example.com" })
        EXPECT_EQ(parseDesktopCommand(QString::fromUtf8(bad)).error(), refused) << bad;
}
