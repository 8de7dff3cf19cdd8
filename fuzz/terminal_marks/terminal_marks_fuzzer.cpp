// Terminal output in arbitrary chunks through the mark scanner, then to plain text.
// The scanner must lose and invent nothing; plain text must hold no control
// characters but tab and line feed.
#include "computer/plain_terminal_text.h"
#include "computer/terminal_marks.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isPlain(QChar c)
{
    const auto code = c.unicode();
    return code == u'\t' || code == u'\n' || (code >= 0x20 && code != 0x7f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the chunk length, so splits land everywhere.
    const auto chunk = qsizetype(data[0] % 64) + 1;
    const auto text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    TerminalMarkScanner scanner;
    QString passed;
    for (qsizetype at = 0; at < text.size(); at += chunk) {
        for (const auto &piece : scanner.feed(text.mid(at, chunk))) {
            check(!piece.text.isEmpty());
            if (piece.mark)
                check(piece.text.endsWith(QChar(0x07)));
            passed += piece.text;
        }
        check(scanner.pendingTail().size() <= TerminalMarkScanner::kMaxPendingTail);
    }
    check(passed + scanner.pendingTail() == text);
    const auto plain = plainTerminalText(text);
    for (const auto c : plain)
        check(isPlain(c));
    return 0;
}
