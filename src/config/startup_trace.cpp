#include "config/startup_trace.h"

#if OLVA_DEVELOPER_BUILD
#include <QString>

#include <chrono>
#include <cstdio>

namespace {
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

void startupTrace(const char *milestone)
{
    static const bool enabled = qEnvironmentVariable("OLVA_STARTUP_TRACE") == QLatin1String("1");
    if (!enabled)
        return;
    // The first milestone is the top of main.
    static const qint64 firstNs = nowNs();
    const auto at = nowNs();
    std::fprintf(
        stderr, "olva-startup-trace %lld %.1f %s\n", static_cast<long long>(at), double(at - firstNs) / 1e6, milestone);
}
#endif
