#include "computer/terminal_marks.h"

#include <gtest/gtest.h>

namespace {
using Kind = TerminalMark::Kind;
const QString kEsc = QStringLiteral("\x1b");
const QString kBel = QStringLiteral("\x07");

QString osc(const QString &body) { return kEsc + u']' + body + kBel; }

struct Scan {
    QString text;
    QList<TerminalMark> marks;
};

Scan scan(TerminalMarkScanner &scanner, const QString &chunk)
{
    Scan result;
    for (const auto &piece : scanner.feed(chunk)) {
        result.text += piece.text;
        if (piece.mark)
            result.marks.append(*piece.mark);
    }
    return result;
}

struct MarkCase {
    const char *name;
    QString input;
    Kind kind;
    std::optional<qint64> status;
    QString directory;
};

TEST(TerminalMarkScanner, RecognisesEachMark)
{
    const MarkCase cases[] = {
        {"prompt with status", osc("133;D;0"), Kind::prompt, 0, {}},
        {"prompt without status", osc("133;D"), Kind::prompt, std::nullopt, {}},
        {"negative status", osc("133;D;-1"), Kind::prompt, -1, {}},
        {"status beyond 64 bits", osc("133;D;99999999999999999999"), Kind::prompt, std::nullopt, {}},
        {"command start", osc("133;C"), Kind::commandStart, std::nullopt, {}},
        {"directory with escaped blank", osc("7;file://host/Users/a%20b"), Kind::directory, std::nullopt, "/Users/a b"},
        {"directory in UTF-8", osc("7;file://h/tmp/%C3%BC"), Kind::directory, std::nullopt, QStringLiteral("/tmp/ü")},
        {"invalid escape stays", osc("7;file://h/a%zz%4"), Kind::directory, std::nullopt, "/a%zz%4"},
        {"plus stays", osc("7;file://h/a+b"), Kind::directory, std::nullopt, "/a+b"},
        {"empty path", osc("7;file://host"), Kind::directory, std::nullopt, ""},
    };
    for (const auto &c : cases) {
        TerminalMarkScanner scanner;
        const auto result = scan(scanner, "before" + c.input + "after");
        ASSERT_EQ(result.marks.size(), 1) << c.name;
        EXPECT_EQ(result.marks[0].kind, c.kind) << c.name;
        EXPECT_EQ(result.marks[0].status, c.status) << c.name;
        EXPECT_EQ(result.marks[0].directory, c.directory) << c.name;
        EXPECT_EQ(result.text, "before" + c.input + "after") << c.name << ": marks stay in the output";
    }
}

TEST(TerminalMarkScanner, LeavesLookalikesAsOutput)
{
    const QString inputs[] = {osc("133;D;x"), osc("133;E"), osc("7;http://h/x"), osc("0;title")};
    for (const auto &input : inputs) {
        TerminalMarkScanner scanner;
        const auto result = scan(scanner, input);
        EXPECT_TRUE(result.marks.isEmpty()) << qPrintable(input.mid(1));
        EXPECT_EQ(result.text, input);
    }
}

TEST(TerminalMarkScanner, PieceEndsAtItsMark)
{
    TerminalMarkScanner scanner;
    const auto pieces = scanner.feed("out" + osc("133;C") + "mid" + osc("133;D;2") + "tail");
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[0].text, "out" + osc("133;C"));
    EXPECT_EQ(pieces[1].text, "mid" + osc("133;D;2"));
    EXPECT_EQ(pieces[2].text, "tail");
    EXPECT_FALSE(pieces[2].mark);
}

TEST(TerminalMarkScanner, FindsAMarkSplitAtEveryPosition)
{
    const QString marks[] = {osc("133;D;0"), osc("7;file://host/tmp/a%20b") + osc("133;D;7")};
    for (const auto &mark : marks) {
        const auto stream = "line one\r\n" + mark + "$ ";
        for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
            TerminalMarkScanner scanner;
            const auto first = scan(scanner, stream.first(cut));
            const auto second = scan(scanner, stream.sliced(cut));
            EXPECT_EQ(first.text + second.text, stream) << "cut at " << cut;
            const auto found = first.marks + second.marks;
            ASSERT_FALSE(found.isEmpty()) << "cut at " << cut;
            EXPECT_EQ(found.last().kind, Kind::prompt) << "cut at " << cut;
            EXPECT_TRUE(scanner.pendingTail().isEmpty());
        }
    }
}

TEST(TerminalMarkScanner, HoldsBackAnUnfinishedSequenceUntilItEnds)
{
    TerminalMarkScanner scanner;
    const auto first = scan(scanner, "ok " + kEsc + "]133;D;1");
    EXPECT_EQ(first.text, "ok ");
    EXPECT_EQ(scanner.pendingTail(), kEsc + "]133;D;1");
    const auto second = scan(scanner, kBel + "next");
    ASSERT_EQ(second.marks.size(), 1);
    EXPECT_EQ(second.marks[0].status, 1);
    EXPECT_EQ(second.text, kEsc + "]133;D;1" + kBel + "next");
}

TEST(TerminalMarkScanner, ReleasesASequenceEndedByStringTerminator)
{
    // A hyperlink as ls --hyperlink prints it: both halves end with ESC backslash.
    const auto link = kEsc + "]8;;file:///tmp/x" + kEsc + "\\x" + kEsc + "]8;;" + kEsc + "\\ done";
    TerminalMarkScanner scanner;
    EXPECT_EQ(scan(scanner, link).text, link);
    EXPECT_TRUE(scanner.pendingTail().isEmpty());
}

TEST(TerminalMarkScanner, ReleasesAnOverlongUnfinishedSequence)
{
    const auto junk = kEsc + u']' + QString(TerminalMarkScanner::kMaxPendingTail, u'x');
    TerminalMarkScanner scanner;
    EXPECT_EQ(scan(scanner, junk).text, junk);
    EXPECT_TRUE(scanner.pendingTail().isEmpty());
}

TEST(TerminalMarkScanner, ForeignDirectorySequenceDoesNotSwallowOutput)
{
    const auto foreign = kEsc + "]7;file://h/elsewhere" + kEsc + "\\";
    TerminalMarkScanner scanner;
    const auto result = scan(scanner, foreign + "output\r\n" + osc("7;file://h/here") + osc("133;D;0"));
    ASSERT_EQ(result.marks.size(), 2);
    EXPECT_EQ(result.marks[0].directory, "/here");
}

TEST(MarkFreePrefix, EndsAtTheFirstOperatingSystemCommandOrATrailingEscape)
{
    const struct {
        const char *bytes;
        qsizetype prefix;
    } cases[] = {
        {"", 0},
        {"plain text\r\n", 12},
        {"\x1b[1;36mcolour\x1b[0m\r\n", 19},
        {"ab\x1b]133;D;0\x07", 2},
        {"\x1b]7;file://h/tmp\x07", 0},
        {"ab\x1b[0m\x1b]133;C", 6},
        {"ab\x1b", 2},
        {"\x1b[0m\x1b", 4},
        {"\x1b", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(markFreePrefix(QByteArrayView(c.bytes)), c.prefix) << QByteArray(c.bytes).toHex().constData();
}
} // namespace
