#pragma once

#include <QCoroTask>

#include <optional>

// Whether the desktop asks applications to leave out animations; nothing when this
// desktop has no such preference (the application's own setting decides then).
QCoro::Task<std::optional<bool>> desktopReducesMotion();
