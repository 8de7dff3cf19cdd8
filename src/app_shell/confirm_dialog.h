#pragma once

#include "computer/draft_prompts.h"

#include <QDialog>

class QPushButton;

// A yes-or-no question over the main window: title, text, a quiet cancel button and
// a filled default button. Enter says yes, Escape says no.
class ConfirmDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfirmDialog)

public:
    ConfirmDialog(const DraftPrompts::Question &question, QWidget *parent);

    QPushButton *acceptButton() const { return m_accept; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QPushButton *m_accept = nullptr;
    QPushButton *m_cancel = nullptr;
};
