// olva-bench-idle: memory and idle CPU of olva and of a bare Qt WebEngine view (the limit
// of this stack) on devplatform's "/home", on the X display in DISPLAY, with a tray host
// it starts there. Each client is started once per round: PSS of the whole process tree
// after load; then its window is closed (olva hides to the tray, the bare view hides) and
// the tree is left alone for a while: CPU (utime + stime of every process), context
// switches and PSS at the end. A third start signs olva in and opens live terminals
// before the same readings. Prints one tab-separated row per figure (name, olva, bare
// view), medians over the rounds; each reading's details on stderr.
//   olva-bench-idle [--seconds N] [--terminals N] [--rounds N] [--settle-ms N]
//                   [--olva PATH] [--bare-view PATH] [--devplatform PATH]
#include "idle/idle_sample.h"
#include "idle/x_windows.h"
#include "support/client_programs.h"
#include "support/devplatform_server.h"
#include "support/figures.h"
#include "support/run_bench.h"
#include "support/wait_for.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>

#include <cmath>
#include <cstdio>

namespace {
struct Options {
    IdleOptions idle;
    int terminals = 6;
    int rounds = 1;
    ClientPrograms programs;
};

Options parseOptions(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Hidden and idle, in seconds."),
        QStringLiteral("N"), QStringLiteral("60"));
    const QCommandLineOption terminals(QStringLiteral("terminals"),
        QStringLiteral("Live terminals olva opens in its third start; 0 leaves that start out."), QStringLiteral("N"),
        QStringLiteral("6"));
    const QCommandLineOption rounds(
        QStringLiteral("rounds"), QStringLiteral("Starts of each client."), QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption settle(QStringLiteral("settle-ms"),
        QStringLiteral("Wait after load, and after hiding, before a reading."), QStringLiteral("N"),
        QStringLiteral("2000"));
    const ClientProgramOptions programs;
    parser.addOptions({ seconds, terminals, rounds, settle });
    programs.addTo(parser);
    parser.process(app);
    Options options;
    options.idle.seconds = qMax(1, parser.value(seconds).toInt());
    options.idle.settleMs = parser.value(settle).toInt();
    options.terminals = qMax(0, parser.value(terminals).toInt());
    options.rounds = qMax(1, parser.value(rounds).toInt());
    options.programs = programs.read(parser);
    return options;
}

// The account scope the bridge computes for devplatform's Ada in her workspace.
QString adaScope(const QUrl &origin)
{
    const auto text = QStringLiteral(R"(["%1","1","org_dev"])").arg(origin.toString(QUrl::StripTrailingSlash));
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// A returning user: Copilot introduced, computer access on and a folder granted to Nova.
void prepareOlvaHome(const QString &home, const QUrl &origin)
{
    const auto personKey = QString::fromUtf8(
        QJsonDocument(QJsonArray { adaScope(origin), QStringLiteral("dp_nova") }).toJson(QJsonDocument::Compact));
    const QJsonObject preferences { { QStringLiteral("copilot.introduced"), true },
        { QStringLiteral("computer.enabled"), true },
        { QStringLiteral("computer.personFolder.") + personKey, home + QStringLiteral("/work") } };
    QDir(home).mkpath(QStringLiteral("config/Olva"));
    QSaveFile file(home + QStringLiteral("/config/Olva/preferences.json"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(preferences).toJson());
        file.commit();
    }
}

// trayer on the display, as a desktop's panel would hold the tray.
QCoro::Task<bool> startTrayHost(QProcess &trayer, const XWindows &windows)
{
    trayer.start(QStringLiteral("trayer"),
        { QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
            QStringLiteral("--widthtype"), QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("32"),
            QStringLiteral("--SetDockType"), QStringLiteral("false") });
    co_return co_await bench::waitFor([&] { return windows.trayHostPresent(); }, 10000);
}

QString percent(double value)
{
    return std::isnan(value) ? QStringLiteral("—") : QStringLiteral("%1 %").arg(value, 0, 'f', 3);
}

QString perSecond(double value)
{
    return std::isnan(value) ? QStringLiteral("—") : QStringLiteral("%1 /s").arg(value, 0, 'f', 1);
}

using Samples = QList<IdleSample>;
using Figure = std::function<std::optional<double>(const IdleSample &)>;

double medianOf(const Samples &samples, const Figure &figure)
{
    QList<double> values;
    for (const auto &sample : samples) {
        if (const auto value = figure(sample))
            values.append(*value);
    }
    return bench::median(values);
}

void report(const QString &name, int round, const IdleSample &sample, int seconds)
{
    std::fprintf(stderr, "round %d, %s:\n", round, qPrintable(name));
    if (!sample.failure.isEmpty())
        std::fprintf(stderr, "  failed: %s\n", qPrintable(sample.failure));
    const auto memory = [](const char *when, const std::optional<TreeUsage> &usage) {
        if (usage)
            std::fprintf(stderr, "  %s: %s\n%s\n", when, qPrintable(bench::formatMiB(usage->pssKib())),
                qPrintable(describeMemory(*usage)));
    };
    memory("after load", sample.afterLoad);
    memory("with terminals", sample.withTerminals);
    memory("after idle", sample.afterIdle);
    if (sample.idle) {
        std::fprintf(stderr,
            "  idle %d s: %.3f CPU s (utime + stime), %.4f s on a CPU (schedstat), %.0f context switches\n%s\n",
            seconds, sample.idle->cpuSeconds, sample.idle->runSeconds, sample.idle->switches,
            qPrintable(describeWakeups(*sample.idle, 12)));
    }
}

void printFigures(const QList<std::optional<Samples>> &columns, const Samples &terminals, const Options &options)
{
    const int seconds = options.idle.seconds;
    const auto row = [&](const QString &name, const Figure &figure, auto format, const Samples *only = nullptr) {
        QStringList values;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const Samples *samples = only ? (i == 0 ? only : nullptr) : (columns[i] ? &*columns[i] : nullptr);
            values.append(samples ? format(medianOf(*samples, figure)) : QStringLiteral("—"));
        }
        bench::printRow(name, values);
    };
    const auto mib = [](double kib) { return bench::formatMiB(kib); };
    const auto pss = [](std::optional<TreeUsage> IdleSample::*when) {
        return [when](const IdleSample &s) { return s.*when ? std::optional((s.*when)->pssKib()) : std::nullopt; };
    };
    // File-backed pages are shared with every other process that maps the same libraries,
    // so on a busy machine the anonymous part is the steadier figure.
    const auto anon = [](std::optional<TreeUsage> IdleSample::*when) {
        return [when](const IdleSample &s) { return s.*when ? std::optional((s.*when)->anonKib()) : std::nullopt; };
    };
    const auto cpu = [seconds](const IdleSample &s) {
        return s.idle ? std::optional(100 * s.idle->cpuSeconds / seconds) : std::nullopt;
    };
    const auto run = [seconds](const IdleSample &s) {
        return s.idle ? std::optional(100 * s.idle->runSeconds / seconds) : std::nullopt;
    };
    const auto switches
        = [seconds](const IdleSample &s) { return s.idle ? std::optional(s.idle->switches / seconds) : std::nullopt; };
    row(QStringLiteral("PSS of the process tree after load"), pss(&IdleSample::afterLoad), mib);
    row(QStringLiteral("  of which anonymous"), anon(&IdleSample::afterLoad), mib);
    row(QStringLiteral("PSS of the process tree after %1 s hidden and idle").arg(seconds), pss(&IdleSample::afterIdle),
        mib);
    row(QStringLiteral("  of which anonymous"), anon(&IdleSample::afterIdle), mib);
    row(QStringLiteral("CPU of the process tree, hidden and idle for %1 s (of one core)").arg(seconds), cpu, percent);
    row(QStringLiteral("CPU of the process tree by schedstat, hidden and idle for %1 s").arg(seconds), run, percent);
    row(QStringLiteral("Context switches of the process tree, hidden and idle"), switches, perSecond);
    if (terminals.isEmpty())
        return;
    const auto n = options.terminals;
    row(QStringLiteral("PSS of the process tree with %1 live terminals open").arg(n), pss(&IdleSample::withTerminals),
        mib, &terminals);
    row(QStringLiteral("  of which anonymous"), anon(&IdleSample::withTerminals), mib, &terminals);
    row(QStringLiteral("CPU with %1 live terminals, hidden and idle for %2 s (of one core)").arg(n).arg(seconds), cpu,
        percent, &terminals);
}

QCoro::Task<int> runBench(Options options)
{
    XWindows windows;
    if (!windows.connected()) {
        std::fprintf(stderr, "olva-bench-idle: needs an X display (run it under xvfb-run)\n");
        co_return 1;
    }
    QProcess trayer;
    if (!co_await startTrayHost(trayer, windows)) {
        std::fprintf(stderr, "olva-bench-idle: trayer did not take the tray\n");
        co_return 1;
    }
    DevplatformServer server(options.programs.devplatform);
    if (!co_await server.start()) {
        std::fprintf(stderr, "olva-bench-idle: devplatform did not start\n");
        co_return 1;
    }
    const QSize windowSize(1320, 860);
    QList<std::optional<IdleClient>> clients { IdleClient { olvaClient(options.programs.olva), prepareOlvaHome, 0 },
        std::nullopt };
    if (options.programs.bareView != u"none")
        clients[1] = IdleClient { bareViewClient(options.programs.bareView, windowSize), {}, 0 };
    std::optional<IdleClient> withTerminals;
    if (options.terminals > 0)
        withTerminals = IdleClient { olvaClient(options.programs.olva), prepareOlvaHome, options.terminals };
    QList<std::optional<Samples>> columns(clients.size());
    Samples terminalSamples;
    for (int round = 1; round <= options.rounds; ++round) {
        for (qsizetype i = 0; i < clients.size(); ++i) {
            if (!clients[i])
                continue;
            const auto sample = co_await measureIdle(*clients[i], server, windows, options.idle);
            report(clients[i]->client.name, round, sample, options.idle.seconds);
            columns[i] = columns[i].value_or(Samples()) << sample;
        }
        if (withTerminals) {
            const auto sample = co_await measureIdle(*withTerminals, server, windows, options.idle);
            report(
                QStringLiteral("olva with %1 terminals").arg(options.terminals), round, sample, options.idle.seconds);
            terminalSamples.append(sample);
        }
    }
    trayer.kill();
    trayer.waitForFinished(3000);
    printFigures(columns, terminalSamples, options);
    co_return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = parseOptions(app);
    return bench::exec(app, [&options] { return runBench(options); });
}
