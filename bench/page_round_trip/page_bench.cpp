#include "page_round_trip/page_bench.h"

#include "app_shell/app_shell.h"
#include "app_shell/script_runner.h"
#include "app_shell/shell_host.h"
#include "config/preferences_store.h"
#include "desktop/desktop_settings.h"
#include "page_round_trip/recording_shell.h"
#include "platform/fakes/fake_url_opener.h"
#include "support/devplatform_server.h"
#include "support/figures.h"
#include "support/wait_for.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEnginePage>

#include <cmath>
#include <cstdio>

namespace {
constexpr int kLongWaitMs = 300000;
const QString kDoneTerminal = QStringLiteral("bench-done");

class QuietShellHost final : public ShellHost {
public:
    void notify(const QString &, const QString &, std::function<void()>) override {}
    void showWindow() override {}
    void quit() override {}
};

QString pageDriver()
{
    QFile file(QStringLiteral(":/bench/page_driver.js"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QCoro::Task<bool> scriptHolds(QWebEnginePage *page, QString script, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const auto value = co_await runPageScript(page, script);
        if (value && value->toBool())
            co_return true;
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
    }
    co_return false;
}

QCoro::Task<bool> openSignedInHome(AppShell &shell)
{
    if (!co_await bench::waitFor([&] { return shell.loaded(); }, 30000))
        co_return false;
    shell.navigate(QStringLiteral("/api/dev/sign-in?user=ada&next=/home"));
    const bool ready = co_await scriptHolds(shell.webPage(),
        QStringLiteral("document.getElementById('account')?.dataset.signedIn === 'yes'"
                       " && typeof window.olvaDesktop?.shell === 'function'"), 30000);
    if (ready)
        shell.webPage()->runJavaScript(pageDriver());
    co_return ready;
}

QCoro::Task<QList<double>> measureRoundTrips(AppShell &shell, const RecordingShell &recorder,
                                             const PageBenchOptions &options)
{
    shell.webPage()->runJavaScript(
        QStringLiteral("window.olvaBench.roundTrips(%1, %2)").arg(options.roundTrips).arg(options.warmUp));
    QList<double> times;
    if (!co_await bench::waitFor([&] { return recorder.closed().contains(kDoneTerminal); }, kLongWaitMs))
        co_return times;
    const auto answer = co_await runPageScript(shell.webPage(),
        QStringLiteral("JSON.stringify({times: window.olvaBench.times, error: window.olvaBench.error || ''})"));
    const auto result = QJsonDocument::fromJson(answer.value_or(QVariant()).toString().toUtf8()).object();
    if (const auto error = result.value(QStringLiteral("error")).toString(); !error.isEmpty())
        std::fprintf(stderr, "olva-bench-page-round-trip: a reply was not the list: %s\n", qPrintable(error));
    for (const auto &time : result.value(QStringLiteral("times")).toArray())
        times.append(time.toDouble());
    co_return times;
}

struct Flood {
    double ms = qQNaN();
    qsizetype arrived = 0;
    bool inOrder = false;
};

QCoro::Task<Flood> measureFlood(AppShell &shell, const RecordingShell &recorder, int keystrokes)
{
    const auto before = recorder.inputs().size();
    const auto started = bench::nowNs();
    shell.webPage()->runJavaScript(QStringLiteral("window.olvaBench.flood(%1)").arg(keystrokes));
    co_await bench::waitFor([&] { return recorder.inputs().size() - before >= keystrokes; }, kLongWaitMs);
    Flood flood;
    const auto arrived = recorder.inputs().mid(before);
    flood.arrived = arrived.size();
    flood.inOrder = flood.arrived == keystrokes;
    for (qsizetype i = 0; flood.inOrder && i < arrived.size(); ++i)
        flood.inOrder = arrived[i] == QString::number(i);
    if (flood.arrived == keystrokes)
        flood.ms = bench::msBetween(started, recorder.lastInputAtNs());
    co_return flood;
}

QString english(int number)
{
    return QLocale(QLocale::English).toString(number);
}

QString floodFigure(const Flood &flood, int keystrokes)
{
    if (std::isnan(flood.ms))
        return QStringLiteral("only %1 of %2 arrived").arg(english(int(flood.arrived)), english(keystrokes));
    const auto perSecond = english(qRound(keystrokes / flood.ms * 1000));
    return QStringLiteral("%1 (%2 per second), %3")
        .arg(bench::formatMs(flood.ms), perSecond, flood.inOrder ? QStringLiteral("all in order")
                                                                 : QStringLiteral("NOT in order"));
}

void printFigures(const QList<double> &times, const Flood &flood, const PageBenchOptions &options)
{
    const auto count = english(options.roundTrips);
    const auto dash = QStringLiteral("—");
    bench::printRow(QStringLiteral("Page → native → page round trip (\"shell\" \"list\"), median of %1").arg(count),
                    {bench::formatMs(bench::median(times)), dash});
    bench::printRow(QStringLiteral("Page → native → page round trip, 99th percentile of %1").arg(count),
                    {bench::formatMs(bench::percentile(times, 99)), dash});
    const auto keys = english(options.keystrokes);
    bench::printRow(QStringLiteral("%1 shell keystrokes (\"input\") until the last arrived").arg(keys),
                    {floodFigure(flood, options.keystrokes), dash});
}
} // namespace

QCoro::Task<int> runPageBench(PageBenchOptions options)
{
    DevplatformServer server(options.devplatform);
    if (!co_await server.start()) {
        std::fprintf(stderr, "olva-bench-page-round-trip: devplatform did not start\n");
        co_return 1;
    }
    PreferencesStore store(QDir::homePath() + QStringLiteral("/config/Olva/preferences.json"));
    DesktopSettings settings(store);
    QuietShellHost host;
    FakeUrlOpener opener;
    AppShell shell(settings, AppConfig::forTests(server.origin()), &host, opener);
    RecordingShell recorder(shell.pageHost());
    shell.dispatcher().setShellHandler(recorder.handler());
    shell.resize(1320, 860);
    shell.show();
    shell.setUp({});
    if (!co_await openSignedInHome(shell)) {
        std::fprintf(stderr, "olva-bench-page-round-trip: \"/home\" did not load signed in with the bridge\n");
        co_return 1;
    }
    const auto times = co_await measureRoundTrips(shell, recorder, options);
    const auto flood = co_await measureFlood(shell, recorder, options.keystrokes);
    std::fprintf(stderr, "round trips: %lld timed; keystrokes: %lld arrived; refused by the checks: %d\n",
                 qlonglong(times.size()), qlonglong(flood.arrived), recorder.refused());
    printFigures(times, flood, options);
    shell.dispose();
    co_return times.size() == options.roundTrips && flood.inOrder ? 0 : 1;
}
