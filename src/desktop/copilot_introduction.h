#pragma once

#include <QDialog>

// The first-run introduction of Copilot: what it does, and a button that turns it on.
// Accepted means "Turn on Olva Copilot"; every other way out declines.
class CopilotIntroduction final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CopilotIntroduction)

public:
    explicit CopilotIntroduction(QWidget *parent = nullptr);
};
