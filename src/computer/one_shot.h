#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <memory>

// A signal that fires once. Waiters share ownership, so a wait outlives whoever
// would have completed it and ends at its time limit.
class OneShot final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OneShot)

public:
    OneShot() = default;

    bool isDone() const { return m_done; }
    void complete()
    {
        if (m_done)
            return;
        m_done = true;
        Q_EMIT completed();
    }

    // True when `shot` completed, at the latest after `limit`.
    static QCoro::Task<bool> wait(std::shared_ptr<OneShot> shot, std::chrono::milliseconds limit)
    {
        if (!shot->isDone())
            co_await qCoro(shot.get(), &OneShot::completed, limit);
        co_return shot->isDone();
    }

Q_SIGNALS:
    void completed();

private:
    bool m_done = false;
};
