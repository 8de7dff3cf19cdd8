#include "desktop/companion/companion_clock.h"

#include <QDeadlineTimer>
#include <QTimer>

namespace {
// Dropping the handle deletes the context, which cancels the shot; the action may
// drop its own handle while it runs.
class QtTimer final : public CompanionTimer {
public:
    QtTimer(int ms, std::function<void()> action)
    {
        QTimer::singleShot(ms, Qt::CoarseTimer, &m_context, std::move(action));
    }

private:
    QObject m_context;
};
} // namespace

qint64 SteadyCompanionClock::now() const
{
    return QDeadlineTimer::current().deadline();
}

std::unique_ptr<CompanionTimer> SteadyCompanionClock::after(int ms, std::function<void()> action)
{
    return std::make_unique<QtTimer>(ms, std::move(action));
}
