#include "platform/reduced_motion.h"

// Read by the window system's own accessibility setting on this platform; until that
// lands the application's setting decides.
QCoro::Task<std::optional<bool>> desktopReducesMotion()
{
    co_return std::nullopt;
}
