#include "computer/plain_terminal_text.h"

#include <gtest/gtest.h>

namespace {
struct Case {
    const char *name;
    QString raw;
    QString plain;
};

TEST(PlainTerminalText, Table)
{
    const Case cases[] = {
        {"overwritten line shows its last piece", "abc\rxyz", "xyz"},
        {"trailing carriage return keeps the line", "abc\r", "abc"},
        {"CR LF becomes LF", "a\r\nb", "a\nb"},
        {"all-empty pieces give an empty line", "\r\r\nb", "\nb"},
        {"progress bar", "10%\r50%\r100%\r\ndone", "100%\ndone"},
        {"colours vanish", "\x1b[1;31mred\x1b[0m plain", "red plain"},
        {"private mode sequence", "\x1b[?2004hx\x1b[?2004l", "x"},
        {"window title ended by BEL", "\x1b]0;user@host: ~\x07text", "text"},
        {"window title ended by ST", "\x1b]2;t\x1b\\text", "text"},
        {"charset selection and keypad mode", "\x1b(Ba\x1b=b\x1b>c", "abc"},
        {"stray control characters", QStringLiteral("a\x07") + QChar(0) + "b\x08\x7f" + "c", "abc"},
        {"tab stays", "a\tb", "a\tb"},
        {"removal exposes a sequence", "\x1b\x1b]0;t\x07[31mx", "x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(plainTerminalText(c.raw), c.plain) << c.name;
}
} // namespace
