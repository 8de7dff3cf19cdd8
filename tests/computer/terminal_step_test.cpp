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

TEST(TerminalStep, ShortCommand)
{
    EXPECT_EQ(shortCommand(QStringLiteral("  ls -la\n  pwd ")), QStringLiteral("ls -la"));
    EXPECT_EQ(shortCommand(QString(60, u'x')), QString(60, u'x'));
    EXPECT_EQ(shortCommand(QString(61, u'x')), QString(60, u'x') + QStringLiteral("…"));
}
} // namespace
