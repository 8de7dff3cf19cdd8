#pragma once

#include "desktop/companion/companion_clock.h"

#include <QList>

#include <memory>

// A clock that moves only when told to, firing due actions in order.
class FakeCompanionClock final : public CompanionClock {
public:
    qint64 now() const override { return m_now; }

    std::unique_ptr<CompanionTimer> after(int ms, std::function<void()> action) override
    {
        auto alive = std::make_shared<bool>(true);
        m_pending.append({ m_now + ms, m_sequence++, alive, std::move(action) });
        return std::make_unique<Handle>(alive);
    }

    // Moves time on by `ms`, running every action that falls due on the way.
    void advance(qint64 ms)
    {
        const qint64 end = m_now + ms;
        while (true) {
            int next = -1;
            for (int i = 0; i < m_pending.size(); ++i) {
                const auto &p = m_pending[i];
                if (*p.alive && p.due <= end
                    && (next < 0 || p.due < m_pending[next].due
                        || (p.due == m_pending[next].due && p.sequence < m_pending[next].sequence)))
                    next = i;
            }
            if (next < 0)
                break;
            auto shot = m_pending.takeAt(next);
            m_now = shot.due;
            *shot.alive = false;
            shot.action();
        }
        m_now = end;
    }

    int pendingCount() const
    {
        return int(std::count_if(m_pending.begin(), m_pending.end(), [](const auto &p) { return *p.alive; }));
    }

private:
    struct Handle final : CompanionTimer {
        explicit Handle(std::shared_ptr<bool> alive)
            : alive(std::move(alive))
        {
        }
        ~Handle() override { *alive = false; }
        std::shared_ptr<bool> alive;
    };
    struct Pending {
        qint64 due;
        int sequence;
        std::shared_ptr<bool> alive;
        std::function<void()> action;
    };
    qint64 m_now = 1000000;
    int m_sequence = 0;
    QList<Pending> m_pending;
};
