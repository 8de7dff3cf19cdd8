#include "copilot/transcript_buffer.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

QJsonObject final(const QString &text, QJsonValue ch = 1, QJsonValue id = QJsonValue::Undefined)
{
    QJsonObject message { { s("type"), s("transcript") }, { s("t"), s("final") }, { s("text"), text },
        { s("ch"), ch } };
    if (!id.isUndefined())
        message.insert(s("id"), id);
    return message;
}

TEST(TranscriptBuffer, AcceptsOnlyPartialsAndNonEmptyFinals)
{
    TranscriptBuffer buffer;
    EXPECT_TRUE(buffer.add({ { s("t"), s("partial") }, { s("ch"), 0 }, { s("text"), s("") } }));
    EXPECT_EQ(buffer.partial(), s(""));
    EXPECT_FALSE(buffer.add(final(s("   "), 0)));
    EXPECT_EQ(buffer.partial(), s(""));
    EXPECT_FALSE(buffer.add({ { s("t"), s("other") }, { s("text"), s("x") } }));
    EXPECT_TRUE(buffer.add(final(s("  hello  "), 0)));
    EXPECT_EQ(buffer.partial(), std::nullopt);
    EXPECT_EQ(buffer.held().value(0).text, s("hello"));
    EXPECT_EQ(buffer.held().value(0).who(), s("You"));
}

TEST(TranscriptBuffer, LineFields)
{
    const struct {
        const char *name;
        QJsonObject message;
        QString id;
        int channel;
        QString who;
    } cases[] = {
        { "missing ch is channel 1", final(s("a"), QJsonValue::Undefined, s("g1")), s("g1"), 1, s("Them") },
        { "ch 2 counts as 1", final(s("a"), 2, s("g1")), s("g1"), 1, s("Them") },
        { "ch as text is channel 1", final(s("a"), s("0"), s("g1")), s("g1"), 1, s("Them") },
        { "speaker is truncated",
            [] {
                auto m = final(s("a"), 1, s("g1"));
                m.insert(s("speaker"), 2.9);
                return m;
            }(),
            s("g1"), 1, s("Speaker 3") },
        { "made-up id", final(s("a"), 1), s("1-0"), 1, s("Them") },
        { "id that is not text", final(s("a"), 0, 5), s("0-0"), 0, s("You") },
    };
    for (const auto &c : cases) {
        TranscriptBuffer buffer;
        ASSERT_TRUE(buffer.add(c.message)) << c.name;
        const auto line = buffer.held().value(0);
        EXPECT_EQ(line.id, c.id) << c.name;
        EXPECT_EQ(line.channel, c.channel) << c.name;
        EXPECT_EQ(line.who(), c.who) << c.name;
    }
}

TEST(TranscriptBuffer, HoldsFiftyAndKeepsEveryUnsavedLine)
{
    TranscriptBuffer buffer;
    for (int i = 0; i < 7; ++i)
        buffer.add(final(QString::number(i), 1, QString::number(i)));
    buffer.add(final(s("eighth")));
    EXPECT_EQ(buffer.held().last().id, s("1-7"));
    for (int i = 0; i < 243; ++i)
        buffer.add(final(s("line"), 0, QString::number(i)));
    EXPECT_EQ(buffer.held().size(), 50);
    EXPECT_EQ(buffer.unsavedCount(), 251);
    EXPECT_EQ(buffer.recent().size(), 3);
    EXPECT_EQ(buffer.recent().last().toObject().value(u"id"), s("242"));
    const auto first = buffer.takeBatch();
    const auto second = buffer.takeBatch();
    EXPECT_EQ(first.size(), 100);
    EXPECT_EQ(second.size(), 100);
    buffer.requeue(second);
    buffer.requeue(first);
    const auto again = buffer.takeBatch();
    EXPECT_EQ(again, first);
    EXPECT_EQ(buffer.takeBatch(), second);
    EXPECT_EQ(buffer.takeBatch().size(), 51);
    EXPECT_FALSE(buffer.hasUnsaved());
}

TEST(TranscriptBuffer, PartialPrefersTheOtherSide)
{
    TranscriptBuffer buffer;
    buffer.add({ { s("t"), s("partial") }, { s("ch"), 0 }, { s("text"), s("mine") } });
    EXPECT_EQ(buffer.partial(), s("mine"));
    buffer.add({ { s("t"), s("partial") }, { s("ch"), 1 }, { s("text"), s("theirs") } });
    EXPECT_EQ(buffer.partial(), s("theirs"));
    const auto segment = TranscriptLine { s("x"), 1, s("t") }.toSegment();
    EXPECT_EQ(segment.value(u"speaker"), QJsonValue());
}
} // namespace
