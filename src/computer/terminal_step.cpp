#include "computer/terminal_step.h"

#include <QRegularExpression>

namespace {
constexpr qsizetype kShortLength = 60;
} // namespace

bool isValidTerminalName(const QString &name)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9][a-z0-9_-]{0,23}")));
    return pattern.match(name).hasMatch();
}

QString shortCommand(const QString &command)
{
    const auto firstLine = command.trimmed().section(u'\n', 0, 0);
    if (firstLine.size() <= kShortLength)
        return firstLine;
    return firstLine.first(kShortLength) + QStringLiteral("…");
}
