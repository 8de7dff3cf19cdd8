#pragma once

#include "config/launch_route.h"

#include <memory>

class QWidget;

// The root view of a secondary window started on its own from the command line.
std::unique_ptr<QWidget> createSecondaryWindowRoot(LaunchWindow window);
