#include "computer/terminal_marks.h"

#include <QByteArray>
#include <QRegularExpression>

#include <cstring>

namespace {
constexpr QChar kEsc(0x1b);
constexpr QChar kBel(0x07);

const QRegularExpression &markPattern()
{
    // ESC is excluded from the directory so that a directory sequence ended by ST
    // (another integration's) cannot swallow the output up to our next mark.
    static const QRegularExpression pattern(
        QStringLiteral("\\x1b\\]133;([CD])(?:;(-?\\d+))?\\x07|\\x1b\\]7;file://[^/\\x07\\x1b]*([^\\x07\\x1b]*)\\x07"));
    return pattern;
}

bool isTerminated(QStringView text)
{
    return text.contains(kBel) || text.contains(QStringView(u"\x1b\\"));
}

// Where the unfinished tail starts, or -1 when the whole text is ready.
qsizetype unfinishedTail(const QString &text)
{
    const auto start = text.lastIndexOf(QStringView(u"\x1b]"));
    if (start >= 0 && text.size() - start <= TerminalMarkScanner::kMaxPendingTail
        && !isTerminated(QStringView(text).sliced(start + 2)))
        return start;
    // A lone ESC at the very end may be the first half of the next mark.
    return text.endsWith(kEsc) ? text.size() - 1 : -1;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

TerminalMark markOf(const QRegularExpressionMatch &match)
{
    TerminalMark mark;
    if (match.hasCaptured(3)) {
        mark.kind = TerminalMark::Kind::directory;
        mark.directory = decodeReportedDirectory(match.capturedView(3));
    } else if (match.capturedView(1) == u"C") {
        mark.kind = TerminalMark::Kind::commandStart;
    } else {
        bool ok = false;
        const auto status = match.capturedView(2).toLongLong(&ok);
        if (ok)
            mark.status = status;
    }
    return mark;
}
} // namespace

QList<TerminalMarkScanner::Piece> TerminalMarkScanner::feed(QString chunk)
{
    auto text = m_pending.isEmpty() ? std::move(chunk) : std::exchange(m_pending, {}) + chunk;
    if (const auto tail = unfinishedTail(text); tail >= 0) {
        m_pending = text.sliced(tail);
        text.truncate(tail);
    }
    QList<Piece> pieces;
    qsizetype from = 0;
    auto matches = markPattern().globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        pieces.append({text.sliced(from, match.capturedEnd() - from), markOf(match)});
        from = match.capturedEnd();
    }
    if (from == 0 && !text.isEmpty())
        pieces.append({std::move(text), std::nullopt});
    else if (from < text.size())
        pieces.append({text.sliced(from), std::nullopt});
    return pieces;
}

qsizetype markFreePrefix(QByteArrayView bytes)
{
    const auto *begin = bytes.data();
    const auto *end = begin + bytes.size();
    for (const auto *at = begin; at != end; ++at) {
        at = static_cast<const char *>(std::memchr(at, '\x1b', size_t(end - at)));
        if (!at)
            break;
        if (at + 1 == end || at[1] == ']')
            return at - begin;
    }
    return bytes.size();
}

QString decodeReportedDirectory(QStringView path)
{
    const auto bytes = path.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto high = i + 2 < bytes.size() ? hexValue(bytes[i + 1]) : -1;
        const auto low = i + 2 < bytes.size() ? hexValue(bytes[i + 2]) : -1;
        if (bytes[i] == '%' && high >= 0 && low >= 0) {
            decoded.append(char(high * 16 + low));
            i += 2;
        } else {
            decoded.append(bytes[i]);
        }
    }
    return QString::fromUtf8(decoded);
}
