#pragma once

#include <QtGlobal>

#include <chrono>

// One monotonic clock for every timestamp a benchmark takes.
namespace bench {
inline qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline double msBetween(qint64 fromNs, qint64 toNs)
{
    return double(toNs - fromNs) / 1e6;
}
} // namespace bench
