// olva-bench-startup: cold starts of olva, of Chromium's app mode and of a bare Qt
// WebEngine view on devplatform's "/home", alternating, on the X display in DISPLAY.
// Prints one tab-separated row per figure (name, olva, Chromium, bare view) with the
// median over the rounds; progress on stderr. Run with OLVA_STARTUP_TRACE=1 (a developer
// build of olva) to also get the start-up milestones of olva and of the bare view on
// stderr, medians in ms from launch, between the benchmark's own.
//   olva-bench-startup [--rounds N] [--settle-ms N] [--olva PATH] [--chromium PATH|none]
//                      [--bare-view PATH|none] [--devplatform PATH]
#include "startup/client_launch.h"
#include "startup/map_watcher.h"
#include "startup/startup_sample.h"
#include "support/client_programs.h"
#include "support/devplatform_server.h"
#include "support/figures.h"
#include "support/run_bench.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <cstdio>

namespace {
struct Options {
    int rounds = 5;
    int settleMs = 2000;
    int timeoutMs = 60000;
    QString chromium;
    ClientPrograms programs;
};

Options parseOptions(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rounds(QStringLiteral("rounds"), QStringLiteral("Measured starts of each client."),
        QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption settle(QStringLiteral("settle-ms"), QStringLiteral("Wait after load before reading PSS."),
        QStringLiteral("N"), QStringLiteral("2000"));
    const QCommandLineOption chromium(QStringLiteral("chromium"), QStringLiteral("Chromium, or none."),
        QStringLiteral("PATH"), QStringLiteral("chromium"));
    const ClientProgramOptions programs;
    parser.addOptions({ rounds, settle, chromium });
    programs.addTo(parser);
    parser.process(app);
    return { qMax(1, parser.value(rounds).toInt()), parser.value(settle).toInt(), 60000, parser.value(chromium),
        programs.read(parser) };
}

QString describe(const StartupSample &sample)
{
    const auto ms = [](const std::optional<double> &value) { return bench::formatMs(value.value_or(qQNaN())); };
    return QStringLiteral("frame %1, /home %2, load %3, PSS %4 in %5 processes")
        .arg(ms(sample.firstFrameMs), ms(sample.homeRequestMs), ms(sample.loadMs),
            bench::formatMiB(sample.pssKib.value_or(qQNaN())))
        .arg(sample.processes);
}

using Samples = QList<StartupSample>;

QString medianOf(const Samples &samples, std::optional<double> StartupSample::*figure, bool memory = false)
{
    QList<double> values;
    for (const auto &sample : samples) {
        if (sample.*figure)
            values.append(*(sample.*figure));
    }
    const auto middle = bench::median(values);
    return memory ? bench::formatMiB(middle) : bench::formatMs(middle);
}

// Columns in a fixed order (olva, Chromium, bare view); a client left out prints "—".
void printFigures(const QList<std::optional<Client>> &clients, const QList<Samples> &samples, int rounds)
{
    const auto row = [&](const QString &figure, std::optional<double> StartupSample::*member, bool memory = false) {
        QStringList values;
        for (qsizetype i = 0; i < clients.size(); ++i)
            values.append(clients[i] ? medianOf(samples[i], member, memory) : QStringLiteral("—"));
        bench::printRow(figure.arg(rounds), values);
    };
    row(QStringLiteral("Start-up: first frame (window mapped), median of %1"), &StartupSample::firstFrameMs);
    row(QStringLiteral("Start-up: \"/home\" requested, median of %1"), &StartupSample::homeRequestMs);
    row(QStringLiteral("Start-up: first finished load of \"/home\", median of %1"), &StartupSample::loadMs);
    row(QStringLiteral("PSS of the process tree after load, median of %1"), &StartupSample::pssKib, true);
}

// The median of each milestone over the samples that have it, in time order, with the
// benchmark's own figures among them.
void printTrace(const QString &client, const Samples &samples)
{
    QStringList order;
    QHash<QString, QList<double>> times;
    const auto add = [&](const QString &milestone, const std::optional<double> &ms) {
        if (!ms)
            return;
        if (!times.contains(milestone))
            order.append(milestone);
        times[milestone].append(*ms);
    };
    for (const auto &sample : samples) {
        for (const auto &[milestone, ms] : sample.trace)
            add(milestone, ms);
    }
    if (order.isEmpty())
        return;
    for (const auto &sample : samples) {
        add(QStringLiteral("[bench] window mapped"), sample.firstFrameMs);
        add(QStringLiteral("[bench] \"/home\" requested"), sample.homeRequestMs);
        add(QStringLiteral("[bench] load event reported"), sample.loadMs);
    }
    QList<std::pair<double, QString>> rows;
    for (const auto &milestone : order)
        rows.append({ bench::median(times[milestone]), milestone });
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::fprintf(stderr, "%s start-up trace, median ms from launch over %lld rounds:\n", qPrintable(client),
        qlonglong(samples.size()));
    double previous = 0;
    for (const auto &[ms, milestone] : rows) {
        std::fprintf(stderr, "%9.1f  %+8.1f  %s\n", ms, ms - previous, qPrintable(milestone));
        previous = ms;
    }
}

QCoro::Task<int> runBench(Options options)
{
    DevplatformServer server(options.programs.devplatform);
    if (!co_await server.start()) {
        std::fprintf(stderr, "olva-bench-startup: devplatform did not start\n");
        co_return 1;
    }
    MapWatcher watcher;
    if (!watcher.connected()) {
        std::fprintf(stderr, "olva-bench-startup: needs an X display (run it under xvfb-run)\n");
        co_return 1;
    }
    const QSize windowSize(1320, 860);
    QList<std::optional<Client>> clients { olvaClient(options.programs.olva), std::nullopt, std::nullopt };
    if (options.chromium != u"none")
        clients[1] = chromiumClient(options.chromium, windowSize);
    if (options.programs.bareView != u"none")
        clients[2] = bareViewClient(options.programs.bareView, windowSize);
    QList<qsizetype> measured;
    for (qsizetype i = 0; i < clients.size(); ++i) {
        if (clients[i])
            measured.append(i);
    }
    QList<Samples> samples(clients.size());
    // Round 0 warms the disk cache and is not counted; the order alternates.
    for (int round = 0; round <= options.rounds; ++round) {
        for (qsizetype n = 0; n < measured.size(); ++n) {
            const auto i = measured[round % 2 ? measured.size() - 1 - n : n];
            const auto sample
                = co_await measureStartup(*clients[i], server, watcher, options.settleMs, options.timeoutMs);
            std::fprintf(stderr, "%s %d, %s: %s\n", round ? "round" : "warm-up", round, qPrintable(clients[i]->name),
                qPrintable(describe(sample)));
            if (round > 0)
                samples[i].append(sample);
        }
    }
    printFigures(clients, samples, options.rounds);
    for (qsizetype i = 0; i < clients.size(); ++i) {
        if (clients[i])
            printTrace(clients[i]->name, samples[i]);
    }
    co_return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = parseOptions(app);
    return bench::exec(app, [&options] { return runBench(options); });
}
