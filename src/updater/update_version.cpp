#include "updater/update_version.h"

#include <QStringList>

#include <array>

namespace {
std::array<qint64, 3> versionNumber(const QString &text)
{
    const auto pieces = text.section(u'+', 0, 0).split(u'.');
    std::array<qint64, 3> number {};
    for (qsizetype i = 0; i < qsizetype(number.size()) && i < pieces.size(); ++i) {
        bool ok = false;
        const auto value = pieces[i].toLongLong(&ok, 10);
        number[size_t(i)] = ok ? value : 0;
    }
    return number;
}
} // namespace

bool isNewer(const QString &candidate, const QString &current)
{
    return versionNumber(candidate) > versionNumber(current);
}
