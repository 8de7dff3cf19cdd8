#include "computer/agent_terminal.h"

#include "computer/plain_terminal_text.h"
#include "computer/shell_session.h"

#include <algorithm>

namespace {
// `text` appended to `kept`; past `cap` only the last `keep` characters remain. The
// kept text is cut in place: a busy terminal must not cost a new string per piece.
void appendCapped(QString &kept, const QString &text, qsizetype cap, qsizetype keep)
{
    if (kept.size() + text.size() <= cap) {
        kept += text;
        return;
    }
    const auto fromText = std::min(text.size(), keep);
    kept.remove(0, kept.size() - (keep - fromText));
    kept += QStringView(text).last(fromText);
}
} // namespace

bool AgentTerminal::isOpen() const
{
    return hasShell && session && !session->hasExited();
}

bool AgentTerminal::busy() const
{
    if (!hasShell)
        return toolBusy;
    return isOpen() && session->isBusy();
}

void AgentTerminal::add(const QString &text)
{
    appendCapped(unread, text, kUnreadCap, kUnreadKeep);
    record(text);
}

void AgentTerminal::record(const QString &text)
{
    appendCapped(scrollback, text, kScrollbackCap, kScrollbackKeep);
}

QString AgentTerminal::take()
{
    auto text = plainTerminalText(std::exchange(unread, {}));
    const auto commandLine = lastCommand.trimmed().section(u'\n', 0, 0).trimmed();
    // The shell's echo of the command is not output.
    if (text.contains(u'\n') && !commandLine.isEmpty() && text.section(u'\n', 0, 0).contains(commandLine)) {
        text = text.section(u'\n', 1);
        // Typed before the line editor took over, a command is echoed twice: by the
        // terminal, then by the shell after its prompt.
        if (text.contains(u'\n') && text.section(u'\n', 0, 0).endsWith(commandLine))
            text = text.section(u'\n', 1);
    }
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (text.size() > kReportLimit)
        text = QStringLiteral("[earlier output dropped]\n") + text.right(kReportLimit);
    return text;
}
