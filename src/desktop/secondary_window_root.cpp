#include "desktop/secondary_window_root.h"

#include "copilot/overlay/copilot_overlay_app.h"
#include "copilot/overlay/overlay_motion.h"
#include "desktop/companion/companion_window.h"
#include "platform/overlay_window_flags.h"
#include "theme/theme.h"
#include "window_channel/window_channel.h"

#include <QWidget>

std::unique_ptr<QWidget> createSecondaryWindowRoot(LaunchWindow window)
{
    if (window == LaunchWindow::CopilotOverlay) {
        // On its own it finds no main window on its channel and shows the idle logo.
        OverlayMotion::followDesktop(false);
        return std::make_unique<CopilotOverlayApp>(
            WindowChannel::nameFor(QStringLiteral("/copilot-overlay")), createOverlayWindowFlags());
    }
    return std::make_unique<CompanionWindow>(WindowChannel::nameFor(QStringLiteral("/companion-window")));
}
