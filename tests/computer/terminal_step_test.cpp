#include "computer/terminal_step.h"

#include <gtest/gtest.h>

namespace {
TEST(TerminalStep, NameRule)
{
    const struct {
        QString name;
        bool valid;
    } cases[] = {
        {"main", true},
        {"0_a-b", true},
        {QString(24, u'a'), true},
        {QString(25, u'a'), false},
        {"Main", false},
        {"-main", false},
        {"_main", false},
        {"ma in", false},
        {"main\n", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isValidTerminalName(c.name), c.valid) << qPrintable(c.name);
}

TEST(TerminalStep, ParseRefusals)
{
    const QString notJson = QStringLiteral(
        R"(Send olva-term followed by a JSON object, for example olva-term {"op":"run","name":"main","command":"ls"}.)");
    const QString badOp = QStringLiteral("op must be run, read, stop, close or list.");
    const QString badName =
        QStringLiteral("Name a terminal with up to 24 lowercase letters, digits, hyphens or underscores.");
    const QString tooLong = QStringLiteral("The command is too long.");
    const QString badWait = QStringLiteral("wait is a number of seconds from 1 to 120.");
    const struct {
        const char *what;
        QString json;
        QString error;
    } cases[] = {
        {"not JSON", "{op:run}", notJson},
        {"two values", R"({"op":"list"},{})", notJson},
        {"nothing", "", notJson},
        {"an array", R"([{"op":"list"}])", "olva-term takes a JSON object."},
        {"a number", "5", "olva-term takes a JSON object."},
        {"no op", R"({"name":"main"})", badOp},
        {"op in capitals", R"({"op":"Run","command":"ls"})", badOp},
        {"unknown op", R"({"op":"kill"})", badOp},
        {"capital name", R"({"op":"list","name":"Main"})", badName},
        {"name of 25", QStringLiteral(R"({"op":"list","name":"%1"})").arg(QString(25, u'a')), badName},
        {"name not a string", R"({"op":"list","name":7})", badName},
        {"command not a string", R"({"op":"read","command":["ls"]})", tooLong},
        {"command of 8001", QStringLiteral(R"({"op":"run","command":"%1"})").arg(QString(8001, u'x')), tooLong},
        {"command with NUL", R"({"op":"run","command":"ls\u0000"})", tooLong},
        {"run without command", R"({"op":"run"})", "run needs a command."},
        {"run with blank command", R"({"op":"run","command":" \n "})", "run needs a command."},
        {"wait of half a second", R"({"op":"read","wait":0.5})", badWait},
        {"wait over 120", R"({"op":"read","wait":120.5})", badWait},
        {"wait as text", R"({"op":"read","wait":"5"})", badWait},
    };
    for (const auto &c : cases) {
        const auto step = TerminalStep::parse(c.json);
        ASSERT_FALSE(step.ok()) << c.what;
        EXPECT_EQ(step.error(), c.error) << c.what;
    }
}

TEST(TerminalStep, ParseReadsFieldsAndDefaults)
{
    const auto defaults = TerminalStep::parse(QStringLiteral(R"({"op":"list"})"));
    ASSERT_TRUE(defaults.ok());
    EXPECT_EQ(defaults->op, TerminalOp::list);
    EXPECT_EQ(defaults->name, u"main");
    EXPECT_EQ(defaults->command, QString());
    EXPECT_EQ(defaults->wait, TerminalStep::kDefaultWait);

    const auto full = TerminalStep::parse(
        QStringLiteral(R"( {"op":"run","name":"build-2","command":"make all","wait":1.2345} )"));
    ASSERT_TRUE(full.ok()) << full.error().toStdString();
    EXPECT_EQ(full->op, TerminalOp::run);
    EXPECT_EQ(full->name, u"build-2");
    EXPECT_EQ(full->command, u"make all");
    EXPECT_EQ(full->wait, std::chrono::milliseconds(1235));

    const auto longest = TerminalStep::parse(
        QStringLiteral(R"({"op":"stop","command":"%1","wait":120})").arg(QString(8000, u'x')));
    ASSERT_TRUE(longest.ok());
    EXPECT_EQ(longest->op, TerminalOp::stop);
    EXPECT_EQ(longest->wait, std::chrono::milliseconds(120000));
}

TEST(TerminalStep, ShortCommand)
{
    EXPECT_EQ(shortCommand(QStringLiteral("  ls -la\n  pwd ")), QStringLiteral("ls -la"));
    EXPECT_EQ(shortCommand(QString(60, u'x')), QString(60, u'x'));
    EXPECT_EQ(shortCommand(QString(61, u'x')), QString(60, u'x') + QStringLiteral("…"));
}
} // namespace
