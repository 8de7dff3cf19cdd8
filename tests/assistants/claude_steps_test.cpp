#include "computer/claude_steps.h"

#include <gtest/gtest.h>

TEST(ClaudeSteps, TurnsEventLinesIntoBriefSteps)
{
    const QString longCommand = QString(130, u'x');
    const struct {
        const char *what;
        QString line;
        QString steps;
    } cases[] = {
        { "plain text", "warming up", "warming up\n" },
        { "blank", "   ", "" },
        { "not an object", "[1,2]", "" },
        { "a number", "42", "" },
        { "system", R"({"type":"system","subtype":"init","cwd":"/w","tools":["Read"]})", "" },
        { "user", R"({"type":"user","message":{"content":[{"type":"text","text":"hi"}]}})", "" },
        { "text", R"({"type":"assistant","message":{"content":[{"type":"text","text":"Looking."}]}})", "Looking.\n" },
        { "empty text", R"({"type":"assistant","message":{"content":[{"type":"text","text":""}]}})", "" },
        { "read",
            R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Read","input":{"file_path":"/w/src/a.cpp"}}]}})",
            "→ Read /w/src/a.cpp\n" },
        { "first key wins",
            R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Grep","input":{"path":"src","pattern":"TODO"}}]}})",
            "→ Grep TODO\n" },
        { "first line, trimmed",
            R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Bash","input":{"command":"  make\nmake test"}}]}})",
            "→ Bash make\n" },
        { "cut at 120",
            R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Bash","input":{"command":")"
                + longCommand + R"("}}]}})",
            "→ Bash " + QString(120, u'x') + "…\n" },
        { "no known input",
            R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"TodoWrite","input":{"todos":[]}}]}})",
            "→ TodoWrite\n" },
        { "input value not text",
            R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Read","input":{"file_path":3,"path":"p"}}]}})",
            "→ Read\n" },
        { "several parts",
            R"({"type":"assistant","message":{"content":[{"type":"text","text":"A"},{"type":"tool_use","name":"Edit","input":{"file_path":"b"}}]}})",
            "A\n→ Edit b\n" },
        { "content not a list", R"({"type":"assistant","message":{"content":"x"}})", "" },
        { "result", R"({"type":"result","result":"All done","is_error":false})", "Done.\n" },
        { "error result", R"({"type":"result","result":"Broke","is_error":true})", "The run ended with an error.\n" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClaudeSteps().read(c.line), c.steps) << c.what;
}

TEST(ClaudeSteps, KeepsTheFinalAnswer)
{
    ClaudeSteps steps;
    steps.read(R"({"type":"assistant","message":{"content":[{"type":"text","text":"Looking."}]}})");
    EXPECT_FALSE(steps.answer());
    steps.read(R"({"type":"result","is_error":false})");
    EXPECT_FALSE(steps.answer());
    steps.read(R"({"type":"result","result":"Fixed the build.","is_error":false})");
    EXPECT_EQ(steps.answer(), u"Fixed the build.");
}
