#pragma once

#include <QList>
#include <QString>

#include <optional>

// Summaries of samples and the rows benchmark programs print. A row is tab-separated:
// the figure's name, then one value per column; run-web-host-bench lays them out.
namespace bench {
double median(QList<double> samples);
// The nearest-rank percentile, `p` in 0..100.
double percentile(QList<double> samples, double p);

QString formatMs(double ms);
QString formatMiB(double kib);
// "—" for a column that has no value.
QString orDash(const std::optional<QString> &value);

void printRow(const QString &figure, const QStringList &values);
} // namespace bench
