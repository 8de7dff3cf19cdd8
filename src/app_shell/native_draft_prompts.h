#pragma once

#include "computer/draft_prompts.h"

#include <QObject>
#include <QPointer>

class QWidget;

// The draft prompts as window-modal Qt dialogs over the main window, in its palette.
// Each is opened without a nested event loop; a dialog that goes away unanswered
// (its window closed) counts as a no.
class NativeDraftPrompts final : public QObject, public DraftPrompts {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NativeDraftPrompts)

public:
    // `anchor` is any widget of the main window; the dialogs sit over its window.
    explicit NativeDraftPrompts(QWidget *anchor, QObject *parent = nullptr);

    QCoro::Task<bool> confirm(Question question) override;
    QCoro::Task<std::optional<QString>> chooseOpenFile() override;

private:
    QWidget *window() const;

    QPointer<QWidget> m_anchor;
};
