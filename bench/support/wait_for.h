#pragma once

#include <QCoroTask>
#include <QCoroTimer>
#include <QDeadlineTimer>

#include <chrono>
#include <functional>

namespace bench {
// Checks `done` every few milliseconds until it holds or `timeoutMs` passes. Timestamps
// are taken where events arrive, so the polling step does not blur them.
inline QCoro::Task<bool> waitFor(std::function<bool()> done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            co_return false;
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    }
    co_return true;
}
} // namespace bench
