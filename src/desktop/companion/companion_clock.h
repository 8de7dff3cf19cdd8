#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

// A pending one-shot action; dropping it cancels the action.
class CompanionTimer {
public:
    virtual ~CompanionTimer() = default;
};

// Time and one-shot timers for the companion's schedules, so tests can drive them.
class CompanionClock {
public:
    virtual ~CompanionClock() = default;
    // Milliseconds on a steady clock.
    virtual qint64 now() const = 0;
    virtual std::unique_ptr<CompanionTimer> after(int ms, std::function<void()> action) = 0;
};

// The event loop's clock.
class SteadyCompanionClock final : public CompanionClock {
public:
    qint64 now() const override;
    std::unique_ptr<CompanionTimer> after(int ms, std::function<void()> action) override;
};
