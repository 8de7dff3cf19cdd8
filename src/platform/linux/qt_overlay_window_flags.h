#pragma once

#include "platform/overlay_window_flags.h"

// Qt's window flags on X11: stay on top and transparent for input. X11 has no way to
// keep a window out of screen sharing, so "hidden" is reported as not applied.
class QtOverlayWindowFlags final : public OverlayWindowFlags {
public:
    Result<QJsonObject> apply(QWidget &window, const QJsonObject &flags) override;
};
