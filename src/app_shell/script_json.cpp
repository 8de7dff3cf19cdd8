#include "app_shell/script_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <iterator>

namespace {
constexpr char kHex[] = "0123456789abcdef";

// Printable ASCII other than the quote and the backslash, and every character of the
// Basic Multilingual Plane outside the surrogates and the two line separators.
inline bool isPlain(char16_t c)
{
    if (c < 0x80)
        return c >= 0x20 && c != u'"' && c != u'\\';
    return (c < 0xd800 || c > 0xdfff) && c != 0x2028 && c != 0x2029;
}

// The end of the run of printable ASCII other than the quote and the backslash that
// starts at `at`: most of terminal output.
const char16_t *plainAsciiRun(const char16_t *at, const char16_t *end)
{
    while (at != end && *at >= 0x20 && *at <= 0x7e && *at != u'"' && *at != u'\\')
        ++at;
    return at;
}

char16_t *writeShort(char16_t *to, char16_t c)
{
    to[0] = u'\\';
    to[1] = c;
    return to + 2;
}

char16_t *writeSpecial(char16_t *to, const char16_t *&at, const char16_t *end)
{
    const auto c = *at++;
    switch (c) {
    case u'"':
    case u'\\':
        return writeShort(to, c);
    case u'\b':
        return writeShort(to, u'b');
    case u'\f':
        return writeShort(to, u'f');
    case u'\n':
        return writeShort(to, u'n');
    case u'\r':
        return writeShort(to, u'r');
    case u'\t':
        return writeShort(to, u't');
    default:
        break;
    }
    // A surrogate pair is one character; a lone surrogate cannot be written as UTF-8
    // and is escaped, as are control characters and the line separators.
    if (c >= 0xd800 && c <= 0xdbff && at != end && *at >= 0xdc00 && *at <= 0xdfff) {
        to[0] = c;
        to[1] = *at++;
        return to + 2;
    }
    const char16_t escape[] = { u'\\', u'u', char16_t(kHex[c >> 12]), char16_t(kHex[(c >> 8) & 0xf]),
        char16_t(kHex[(c >> 4) & 0xf]), char16_t(kHex[c & 0xf]) };
    return std::copy(std::begin(escape), std::end(escape), to);
}

// Numbers, booleans and null as QJsonDocument writes them.
void appendScalar(QString &out, const QJsonValue &value)
{
    const auto array = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    out.append(QLatin1StringView(array.constData() + 1, array.size() - 2));
}
} // namespace

namespace ScriptJson {

void appendString(QString &out, QStringView text)
{
    const auto *at = text.utf16();
    const auto *end = at + text.size();
    // Room for the text, its quotes and a few escapes; escapes make more when they need it.
    auto written = out.size();
    out.resize(written + text.size() + text.size() / 8 + 16);
    auto *to = reinterpret_cast<char16_t *>(out.data()) + written;
    *to++ = u'"';
    while (at != end) {
        const auto *run = plainAsciiRun(at, end);
        to = std::copy(at, run, to);
        at = run;
        if (at == end)
            break;
        // One escape takes at most six characters; the rest then takes at most its
        // length and the closing quote.
        written = to - reinterpret_cast<const char16_t *>(out.constData());
        if (out.size() - written < (end - at) + 7) {
            out.resize(written + 2 * (end - at) + 16);
            to = reinterpret_cast<char16_t *>(out.data()) + written;
        }
        if (isPlain(*at))
            *to++ = *at++;
        else
            to = writeSpecial(to, at, end);
    }
    *to++ = u'"';
    out.truncate(to - reinterpret_cast<const char16_t *>(out.constData()));
}

void appendValue(QString &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        appendString(out, value.toString());
        return;
    case QJsonValue::Array: {
        out.append(u'[');
        const auto array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0)
                out.append(u',');
            appendValue(out, array.at(i));
        }
        out.append(u']');
        return;
    }
    case QJsonValue::Object: {
        out.append(u'{');
        const auto object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it != object.begin())
                out.append(u',');
            appendString(out, it.key());
            out.append(u':');
            appendValue(out, it.value());
        }
        out.append(u'}');
        return;
    }
    default:
        appendScalar(out, value);
    }
}

} // namespace ScriptJson
