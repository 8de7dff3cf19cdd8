#include "app_shell/script_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
// What QJsonDocument writes for `value` in compact form, with the two line separators
// escaped for scripts.
QString documentText(const QJsonValue &value)
{
    const auto array = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    auto text = QString::fromUtf8(array.mid(1, array.size() - 2));
    text.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    text.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return text;
}

QString written(const QJsonValue &value)
{
    QString text;
    ScriptJson::appendValue(text, value);
    return text;
}

TEST(ScriptJson, WritesWhatTheJsonDocumentWrites)
{
    const char16_t loneHigh[] = { u'a', 0xd83d, u'b', 0 };
    const char16_t loneLow[] = { 0xde00, u'x', 0 };
    const char16_t highAtEnd[] = { u'x', 0xd83d, 0 };
    const QJsonValue cases[] = {
        QString(),
        QStringLiteral("plain text 0123456789"),
        QStringLiteral("quote \" backslash \\ slash / del \x7f"),
        QStringLiteral("\b\f\n\r\t \x01\x1b[1;36m\x1f"),
        QString(QChar(0)) + QStringLiteral("nul"),
        QStringLiteral("ümlaut € 漢字 😀 ") + QChar(0x2028) + QChar(0x2029) + QChar(0xfffd),
        QString::fromUtf16(loneHigh),
        QString::fromUtf16(loneLow),
        QString::fromUtf16(highAtEnd),
        QString(200, QChar(0x1b)),
        QStringLiteral("\x1b[1;36m$ ls\x1b[0m\r\n").repeated(50),
        0,
        -1,
        2.5,
        1e300,
        9007199254740993.0,
        true,
        false,
        QJsonValue(),
        QJsonArray {},
        QJsonObject {},
        QJsonObject { { "event", "output" }, { "data", "a\r\nb\x1b]133;D;0\x07" }, { "busy", true }, { "code", 130 } },
        QJsonArray { QJsonObject { { "terminal", "main" }, { "\"key\"", QJsonArray { 1, "two", QJsonValue() } } } },
    };
    for (const auto &value : cases)
        EXPECT_EQ(written(value), documentText(value)) << documentText(value).toStdString();
}

// Long plain stretches are checked several characters at a time: a special character
// at any place of a block, or in the short rest after the last block, is still seen.
TEST(ScriptJson, EscapesAtEveryPositionOfALongText)
{
    const char16_t loneHigh = 0xd83d;
    const QChar specials[] = { u'"', u'\\', u'\n', u'\x01', u'\x1f', QChar(0x7f), QChar(0xe9), QChar(0x2028),
        QChar(loneHigh), QChar(0x8000), QChar(0xffff) };
    for (const auto special : specials) {
        auto text = QStringLiteral("plain ascii ~ printable, forty-five of them!!");
        for (qsizetype at = 0; at < text.size(); ++at) {
            auto changed = text;
            changed[at] = special;
            EXPECT_EQ(written(changed), documentText(changed)) << at;
        }
    }
}

// Output reaches a reply in pieces: the literal they make reads back as their join, even
// where a piece ends inside a surrogate pair.
TEST(ScriptJson, PiecesMakeOneLiteralOfTheirJoin)
{
    const char16_t smile[] = { 0xd83d, 0xde00, 0 };
    const auto line = QStringLiteral("\x1b[1mbold\x1b[0m \"quoted\" ") + QString::fromUtf16(smile) + u'\n';
    const QStringList cases[] = {
        {},
        { QString() },
        { line, QString(), line.repeated(20) },
        { line.left(line.indexOf(QChar(0xd83d)) + 1), line.mid(line.indexOf(QChar(0xd83d)) + 1) },
    };
    for (const auto &pieces : cases) {
        QString literal;
        ScriptJson::appendStrings(literal, pieces);
        const auto read = QJsonDocument::fromJson((u'[' + literal + u']').toUtf8()).array();
        ASSERT_EQ(read.size(), 1) << literal.toStdString();
        EXPECT_EQ(read.at(0).toString(), pieces.join(QString()));
    }
}

TEST(ScriptJson, AppendsToWhatIsThere)
{
    QString text = QStringLiteral("f(");
    ScriptJson::appendString(text, u"a\"b");
    EXPECT_EQ(text, QStringLiteral("f(\"a\\\"b\""));
}
} // namespace
