#include "desktop/secondary_window_root.h"

#include "desktop/companion/companion_window.h"
#include "theme/theme.h"
#include "window_channel/window_channel.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

std::unique_ptr<QWidget> createSecondaryWindowRoot(LaunchWindow window)
{
    if (window == LaunchWindow::Companion)
        return std::make_unique<CompanionWindow>(WindowChannel::nameFor(QStringLiteral("/companion-window")));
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
