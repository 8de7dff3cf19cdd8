#pragma once

#include <QSize>

#include <optional>

// The size the main window opens at: each stored side on its own, its default when it
// is missing or not a finite number, then held between the window's minimum and the
// screen area available to it (an empty area sets no upper bound).
QSize startWindowSize(std::optional<double> width, std::optional<double> height, const QSize &available);
