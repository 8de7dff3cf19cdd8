// Terminal output throughput: a shell printing a large amount of text, read through
// ShellSession (decoding, mark scanning, batching) and through the whole live-terminal
// path to the page, against a bare pseudo-terminal read loop on the same machine.
//   olva_bench_shell_throughput [megabytes, default 200] [rounds, default 3]
#include "app_shell/page_scripts.h"
#include "computer/agent_terminals.h"
#include "computer/computer_page.h"
#include "computer/computer_settings.h"
#include "computer/live_shell.h"
#include "computer/pty_process.h"
#include "computer/shell_session.h"
#include "config/preferences_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
QString producer(qint64 bytes)
{
    return QStringLiteral("yes 'olva terminal throughput 0123456789 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOP' "
                          "| head -c %1")
        .arg(bytes);
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Figure {
    double seconds = 0;
    qint64 units = 0; // bytes or UTF-16 units received
    qint64 events = 0; // deliveries to the listener
};

Figure bareReader(const QString &command)
{
    int master = -1;
    winsize size { 30, 100, 0, 0 };
    const auto program = command.toLocal8Bit();
    QElapsedTimer clock;
    clock.start();
    const auto pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", program.constData(), nullptr);
        _exit(127);
    }
    Figure figure;
    char buffer[65536];
    for (;;) {
        const auto n = read(master, buffer, sizeof buffer);
        if (n > 0) {
            figure.units += n;
            ++figure.events;
        } else if (!(n < 0 && errno == EINTR)) {
            break; // EIO: the child is gone
        }
    }
    waitpid(pid, nullptr, 0);
    close(master);
    figure.seconds = clock.nsecsElapsed() / 1e9;
    return figure;
}

// The same read loop driven by the event loop, without decoding or marks.
Figure eventLoopReader(const QString &directory, const QString &command)
{
    PtyProcess::Command launch { QStringLiteral("/bin/sh"), { QStringLiteral("-c"), command },
        QProcessEnvironment::systemEnvironment(), directory, 100, 30 };
    QElapsedTimer clock;
    clock.start();
    auto pty = PtyProcess::start(launch);
    Figure figure;
    bool done = false;
    QObject::connect(pty.get(), &PtyProcess::output, pty.get(), [&](const QByteArray &bytes) {
        figure.units += bytes.size();
        ++figure.events;
    });
    QObject::connect(pty.get(), &PtyProcess::finished, pty.get(), [&] { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    figure.seconds = clock.nsecsElapsed() / 1e9;
    return figure;
}

void spinUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

Figure session(const QString &directory, const QString &command)
{
    auto shell = std::move(ShellSession::start(directory, 100, 30)).value();
    int prompts = 0;
    Figure figure;
    QObject::connect(shell.get(), &ShellSession::promptShown, shell.get(), [&] { ++prompts; });
    QObject::connect(shell.get(), &ShellSession::output, shell.get(), [&](const QString &text) {
        figure.units += text.size();
        ++figure.events;
    });
    spinUntil([&] { return prompts == 1; });
    QThread::msleep(200); // let the prompt finish drawing
    QCoreApplication::processEvents();
    figure = {};
    QElapsedTimer clock;
    clock.start();
    shell->send(command);
    spinUntil([&] { return prompts == 2; });
    figure.seconds = clock.nsecsElapsed() / 1e9;
    return figure;
}

// Counts what reaches the page; every call builds the script the web host would run in
// the page (output into a kept buffer, as the web host does) and returns at once.
class CountingPage final : public ComputerPage {
    const QString kOrigin = QStringLiteral("https://app.example");
    QString m_textScript;

public:
    qint64 outputCalls = 0;
    qint64 units = 0;
    int paths = 0;
    std::optional<QString> confirmed;
    std::optional<QString> currentPage() const override { return QStringLiteral("page"); }
    QCoro::Task<bool> ownsComputerPage(QString) override { co_return true; }
    QCoro::Task<bool> signedInAs(QString, QString scope) override
    {
        confirmed = scope;
        co_return true;
    }
    std::optional<QString> confirmedScope() const override { return confirmed; }
    QCoro::Task<> replyToComputer(QString page, QString id, QJsonObject result, QString function) override
    {
        const auto script = PageScripts::reply(kOrigin, function, page, id, result);
        Q_UNUSED(script);
        if (result.value(QStringLiteral("event")).toString() == u"path")
            ++paths;
        co_return;
    }
    // Output arrives here, its text apart from the rest of the reply.
    QCoro::Task<> replyWithText(
        QString page, QString id, QJsonObject result, QString textKey, QStringList text, QString function) override
    {
        PageScripts::writeReply(m_textScript, kOrigin, function, page, id, result, textKey, text);
        ++outputCalls;
        for (const auto &piece : text)
            units += piece.size();
        co_return;
    }
    QCoro::Task<> dispatchAssistantEvent(QString, QJsonObject) override { co_return; }
};

Figure page(const QString &directory, const QString &command)
{
    QTemporaryDir config;
    PreferencesStore store(config.filePath(QStringLiteral("preferences.json")));
    ComputerSettings settings(store);
    const auto scope = QString(64, u'a');
    const auto key = ComputerSettings::personKey(scope, QStringLiteral("b1"));
    settings.setEnabled(true);
    settings.grantFolder(key, directory);
    AgentTerminals terminals;
    CountingPage counting;
    LiveShell live(counting, &settings, terminals);
    const auto label = QStringLiteral("Bench (b1)");
    QCoro::waitFor(live.handle(
        QStringLiteral("page"), label, scope, QStringLiteral("open"), std::nullopt, QStringLiteral("main")));
    QThread::msleep(200);
    QCoreApplication::processEvents();
    const auto pathsBefore = counting.paths;
    counting.outputCalls = counting.units = 0;
    QElapsedTimer clock;
    clock.start();
    QCoro::waitFor(live.handle(
        QStringLiteral("page"), label, scope, QStringLiteral("input"), command + u'\r', QStringLiteral("main")));
    spinUntil([&] { return counting.paths > pathsBefore; });
    return { clock.nsecsElapsed() / 1e9, counting.units, counting.outputCalls };
}

struct Row {
    const char *name;
    std::function<Figure()> measure;
    Figure best;
    double bestCpu = 0;
    QList<double> seconds; // each round's
};

// Each configuration in turn, several rounds; the fastest round of each counts, as the
// machine's other work only ever slows a round down.
void measure(QList<Row> &rows, int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        for (auto &row : rows) {
            const auto cpuBefore = cpuSeconds();
            const auto figure = row.measure();
            const auto cpu = cpuSeconds() - cpuBefore;
            row.seconds.append(figure.seconds);
            if (round == 0 || figure.seconds < row.best.seconds) {
                row.best = figure;
                row.bestCpu = cpu;
            }
        }
    }
}

// The median over rounds of the bare reader's time over this row's time in the same
// round. This machine's pseudo-terminals change speed between runs by up to half, and
// the rows of one round run under the same conditions.
double medianRatio(const Row &bare, const Row &row)
{
    QList<double> ratios;
    for (qsizetype round = 0; round < row.seconds.size(); ++round)
        ratios.append(bare.seconds[round] / row.seconds[round]);
    std::sort(ratios.begin(), ratios.end());
    const auto middle = ratios.size() / 2;
    return ratios.size() % 2 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2;
}

void print(const QList<Row> &rows)
{
    const auto bare = rows.first().best.seconds;
    for (const auto &row : rows) {
        const auto &figure = row.best;
        std::printf("%-26s %7.3f s %7.3f s CPU %8.1f MB/s %9.0f events/s  ratio %.3f  round ratio %.3f\n", row.name,
            figure.seconds, row.bestCpu, figure.units / figure.seconds / 1e6, figure.events / figure.seconds,
            bare / figure.seconds, medianRatio(rows.first(), row));
    }
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 3;
    const auto command = producer(megabytes * 1000 * 1000);
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("SHELL", "/bin/bash");
    std::printf("%lld MB through a pseudo-terminal, best of %d rounds (ratio: bare reader time / this time; "
                "round ratio: the median of that ratio within each round)\n",
        megabytes, rounds);
    QList<Row> rows {
        { "bare pty reader", [&] { return bareReader(command); } },
        { "event-loop pty reader", [&] { return eventLoopReader(home.path(), command); } },
        { "ShellSession", [&] { return session(home.path(), command); } },
        { "live terminal to the page", [&] { return page(home.path(), command); } },
    };
    measure(rows, rounds);
    print(rows);
    return 0;
}
