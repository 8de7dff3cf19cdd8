#pragma once

#include "config/result.h"

#include <QJsonObject>

#include <memory>

class QWidget;

// The native side of the Copilot overlay's window: the method "apply" with the map
// {"hidden", "clickThrough", "aboveFullScreen"} holds the window out of screen sharing,
// lets the pointer pass through it and keeps it above full-screen windows.
class OverlayWindowFlags {
public:
    virtual ~OverlayWindowFlags() = default;
    // What took effect, with the same keys; a flag this system cannot apply reads false.
    virtual Result<QJsonObject> apply(QWidget &window, const QJsonObject &flags) = 0;
};

// This system's implementation.
std::unique_ptr<OverlayWindowFlags> createOverlayWindowFlags();
