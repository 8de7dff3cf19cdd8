// CPU of this process while the companion window shows a person: idle (bobbing), with
// reduced motion, and hidden; each over a window of seconds (30 by default), as percent
// of one core. Needs a display (run it under Xvfb):
//   olva_bench_companion_cpu [seconds]
#include "desktop/companion/companion_window.h"
#include "theme/theme.h"
#include "window_channel/window_channel.h"

#include <QApplication>
#include <QCoroTimer>
#include <QJsonArray>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

QCoro::Task<double> measure(int seconds)
{
    // Let start-up work and the first frames settle first.
    co_await QCoro::sleepFor(std::chrono::seconds(2));
    const double before = cpuSeconds();
    co_await QCoro::sleepFor(std::chrono::seconds(seconds));
    co_return 100.0 * (cpuSeconds() - before) / seconds;
}

QCoro::Task<> run(int seconds)
{
    const QString name = WindowChannel::nameFor(QStringLiteral("/companion-bench"));
    WindowChannel host(name, WindowChannel::Side::Host);
    host.setHandler([](const QString &, const QJsonValue &) { return QJsonValue(); });
    CompanionWindow::Options options;
    options.askDesktop = false;
    CompanionWindow window(name, options);
    window.receive(QStringLiteral("personPet"), QJsonArray { QStringLiteral("dp_nova"), QStringLiteral("Nova"), 3 });
    window.receive(QStringLiteral("personPanel"),
        QJsonObject {
            { QStringLiteral("worker"), QStringLiteral("dp_nova") }, { QStringLiteral("messages"), QJsonArray {} } });
    std::printf("%-34s %8s\n", "companion window", "CPU %");
    std::printf("%-34s %8.3f\n", "visible, idle (bobbing)", co_await measure(seconds));
    window.setReducedMotion(true);
    std::printf("%-34s %8.3f\n", "visible, reduced motion", co_await measure(seconds));
    window.setReducedMotion(false);
    window.hide();
    std::printf("%-34s %8.3f\n", "hidden", co_await measure(seconds));
    std::fflush(stdout);
    QCoreApplication::quit();
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    applyOlvaTheme();
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    QTimer::singleShot(0, [seconds] { run(seconds); });
    return app.exec();
}
