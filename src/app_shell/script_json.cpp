#include "app_shell/script_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <bit>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

inline bool isPlainAscii(char16_t c)
{
    return c >= 0x20 && c <= 0x7e && c != u'"' && c != u'\\';
}

// Copies the run of printable ASCII other than the quote and the backslash that starts
// at `at` (most of terminal output) to `to`, which has room for all that is left, and
// returns where the run ends. Eight characters are checked at once where the processor
// can: output arrives at megabytes a second.
const char16_t *copyPlainAscii(const char16_t *at, const char16_t *end, char16_t *&out)
{
    auto *to = out; // a local, so that the stores below need not reload it
#if defined(__SSE2__)
    constexpr qsizetype kBlock = 8;
    const auto quote = _mm_set1_epi16(u'"');
    const auto backslash = _mm_set1_epi16(u'\\');
    const auto belowSpace = _mm_set1_epi16(0x1f);
    const auto aboveTilde = _mm_set1_epi16(0x7f);
    while (end - at >= kBlock) {
        // Signed comparisons: characters from U+8000 up count as negative, so not plain.
        const auto block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const auto printable = _mm_and_si128(_mm_cmpgt_epi16(block, belowSpace), _mm_cmplt_epi16(block, aboveTilde));
        const auto special = _mm_or_si128(_mm_cmpeq_epi16(block, quote), _mm_cmpeq_epi16(block, backslash));
        const auto plainBytes = unsigned(_mm_movemask_epi8(_mm_andnot_si128(special, printable)));
        // Stored whole: the room ahead is there, and what is not plain is written over.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to), block);
        if (plainBytes == 0xffff) {
            // A fixed step while the run lasts, so the next loads need not wait for this test.
            at += kBlock;
            to += kBlock;
            continue;
        }
        const auto plain = qsizetype(std::countr_one(plainBytes) / 2);
        out = to + plain;
        return at + plain;
    }
#endif
    const auto *run = at;
    while (run != end && isPlainAscii(*run))
        ++run;
    out = std::copy(at, run, to);
    return run;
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

// `text` as it stands inside the quotes of a string literal.
void appendEscaped(QString &out, QStringView text)
{
    const auto *at = text.utf16();
    const auto *end = at + text.size();
    // Room for the text and a few escapes; escapes make more when they need it.
    auto written = out.size();
    out.resize(written + text.size() + text.size() / 8 + 16);
    auto *to = reinterpret_cast<char16_t *>(out.data()) + written;
    while (at != end) {
        at = copyPlainAscii(at, end, to);
        if (at == end)
            break;
        // One escape takes at most six characters; the rest then takes at most its length.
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
    out.truncate(to - reinterpret_cast<const char16_t *>(out.constData()));
}
} // namespace

namespace ScriptJson {

void appendString(QString &out, QStringView text)
{
    out.append(u'"');
    appendEscaped(out, text);
    out.append(u'"');
}

void appendStrings(QString &out, const QStringList &pieces)
{
    out.append(u'"');
    for (const auto &piece : pieces)
        appendEscaped(out, piece);
    out.append(u'"');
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
