#include "desktop/window_size.h"

#include "desktop/desktop_settings.h"
#include "desktop/desktop_shell.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
int side(std::optional<double> stored, double fallback, int minimum, int available)
{
    const double wanted = stored && std::isfinite(*stored) ? *stored : fallback;
    // Clamped as a double first: a stored 1e300 must not overflow the conversion.
    const double largest = available > 0 ? std::max(available, minimum) : QWIDGETSIZE_MAX;
    return static_cast<int>(std::lround(std::clamp(wanted, double(minimum), largest)));
}
} // namespace

QSize startWindowSize(std::optional<double> width, std::optional<double> height, const QSize &available)
{
    return { side(width, DesktopSettings::kDefaultWidth, DesktopShell::kMinimumWidth, available.width()),
        side(height, DesktopSettings::kDefaultHeight, DesktopShell::kMinimumHeight, available.height()) };
}
