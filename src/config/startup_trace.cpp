#include "config/startup_trace.h"

#if OLVA_DEVELOPER_BUILD
#include <QCoreApplication>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <utility>

namespace {
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// CPU time of the calling thread: a stall with little of it waited, one with much worked.
qint64 threadCpuNs()
{
    timespec time {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

bool traceEnabled()
{
    static const bool enabled = qEnvironmentVariable("OLVA_STARTUP_TRACE") == QLatin1String("1");
    return enabled;
}

// The first call is the top of main.
qint64 msSinceMainBase()
{
    static const qint64 firstNs = nowNs();
    return firstNs;
}
} // namespace

void startupTrace(const char *milestone)
{
    if (!traceEnabled())
        return;
    const auto firstNs = msSinceMainBase();
    const auto at = nowNs();
    std::fprintf(
        stderr, "olva-startup-trace %lld %.1f %s\n", static_cast<long long>(at), double(at - firstNs) / 1e6, milestone);
}

void startupTraceLoopStalls(int forMs)
{
    if (!traceEnabled())
        return;
    constexpr qint64 kStallNs = 30'000'000;
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setTimerType(Qt::PreciseTimer);
    const auto until = nowNs() + qint64(forMs) * 1'000'000;
    auto last = std::make_shared<std::pair<qint64, qint64>>(nowNs(), threadCpuNs());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, until, last] {
        const auto at = nowNs();
        const auto cpu = threadCpuNs();
        if (at - last->first > kStallNs)
            std::fprintf(stderr, "olva-startup-stall %lld %.1f %.1f %.1f\n", static_cast<long long>(at),
                double(at - msSinceMainBase()) / 1e6, double(at - last->first) / 1e6, double(cpu - last->second) / 1e6);
        *last = { at, cpu };
        if (at > until)
            timer->deleteLater();
    });
    timer->start(5);
}
#endif
