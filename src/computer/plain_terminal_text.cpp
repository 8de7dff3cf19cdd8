#include "computer/plain_terminal_text.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
// Applied one after another: removing one kind can join the pieces of another.
const QRegularExpression &removal(int step)
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("\\x1b\\][^\\x07\\x1b]*(?:\\x07|\\x1b\\\\)")),
        QRegularExpression(QStringLiteral("\\x1b\\[[0-9;?<=>]*[ -/]*[@-~]")),
        QRegularExpression(QStringLiteral("\\x1b[()][A-Za-z0-9]|\\x1b[=>78DEHMNOZc]")),
        QRegularExpression(QStringLiteral("[\\x00-\\x08\\x0b\\x0c\\x0e-\\x1f\\x7f]")),
    };
    return patterns[step];
}

QString lastVisiblePiece(const QString &line)
{
    if (!line.contains(u'\r'))
        return line;
    const auto pieces = line.split(u'\r');
    for (auto it = pieces.crbegin(); it != pieces.crend(); ++it) {
        if (!it->isEmpty())
            return *it;
    }
    return {};
}
} // namespace

QString plainTerminalText(const QString &text)
{
    auto plain = text;
    for (int step = 0; step < 4; ++step)
        plain.remove(removal(step));
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    auto lines = plain.split(u'\n');
    for (auto &line : lines)
        line = lastVisiblePiece(line);
    return lines.join(u'\n');
}
