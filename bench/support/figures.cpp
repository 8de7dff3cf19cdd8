#include "support/figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {
double median(QList<double> samples)
{
    if (samples.isEmpty())
        return std::nan("");
    std::sort(samples.begin(), samples.end());
    const auto middle = samples.size() / 2;
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

double percentile(QList<double> samples, double p)
{
    if (samples.isEmpty())
        return std::nan("");
    std::sort(samples.begin(), samples.end());
    const auto rank = qsizetype(std::ceil(p / 100 * double(samples.size())));
    return samples[std::clamp<qsizetype>(rank - 1, 0, samples.size() - 1)];
}

QString formatMs(double ms)
{
    if (std::isnan(ms))
        return QStringLiteral("—");
    return ms < 10 ? QStringLiteral("%1 ms").arg(ms, 0, 'f', 2) : QStringLiteral("%1 ms").arg(ms, 0, 'f', 0);
}

QString formatMiB(double kib)
{
    if (std::isnan(kib))
        return QStringLiteral("—");
    return QStringLiteral("%1 MiB").arg(kib / 1024, 0, 'f', 1);
}

QString orDash(const std::optional<QString> &value)
{
    return value.value_or(QStringLiteral("—"));
}

void printRow(const QString &figure, const QStringList &values)
{
    std::printf("%s\t%s\n", qPrintable(figure), qPrintable(values.join(u'\t')));
    std::fflush(stdout);
}
} // namespace bench
