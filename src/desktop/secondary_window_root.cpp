#include "desktop/secondary_window_root.h"

#include "copilot/overlay/copilot_overlay_app.h"
#include "copilot/overlay/overlay_motion.h"
#include "platform/overlay_window_flags.h"
#include "theme/theme.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

std::unique_ptr<QWidget> createSecondaryWindowRoot(LaunchWindow window)
{
    if (window == LaunchWindow::CopilotOverlay) {
        // On its own it finds no main window on its channel and shows the idle logo.
        OverlayMotion::setReducedMotion(systemReducesMotion());
        return std::make_unique<CopilotOverlayApp>(
            WindowChannel::nameFor(QStringLiteral("/copilot-overlay")), createOverlayWindowFlags());
    }
    auto root = std::make_unique<QWidget>();
    const bool overlay = window == LaunchWindow::CopilotOverlay;
    root->setWindowTitle(overlay ? QStringLiteral("Olva Copilot") : QStringLiteral("Olva"));
    root->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(root.get());
    auto *label = new QLabel(overlay ? QStringLiteral("Olva Copilot") : QStringLiteral("Olva"), root.get());
    label->setObjectName(QStringLiteral("title"));
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    root->resize(overlay ? QSize(380, 520) : QSize(240, 280));
    return root;
}
