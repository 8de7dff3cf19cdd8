#pragma once

#include "computer/review_presenter.h"

#include <QFrame>
#include <QKeySequence>

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QShortcut;

// The strip under the web view that asks the user about one desktop request: who
// asks, where, why and the exact command, shown as plain text. It appears without
// taking the keyboard focus from what the user is typing; the shortcut moves the
// focus to it, Escape declines while it has the focus, and Enter alone never runs.
class CommandStrip final : public QFrame, public ReviewPresenter {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommandStrip)

public:
    static constexpr double kMaxHeightShare = 0.42;
    // Moves the focus to the strip: F6, the usual key for the next pane, which no
    // menu item takes.
    static QKeySequence focusKeys() { return QKeySequence(Qt::Key_F6); }

    explicit CommandStrip(QWidget *parent = nullptr);
    ~CommandStrip() override;

    void showReview(std::shared_ptr<CommandReview> review) override;
    void reviewRunning(const CommandReview &review) override;
    void hideReview(const CommandReview &review) override;

    QPushButton *declineButton() const { return m_decline; }
    QPushButton *runButton() const { return m_run; }
    QPushButton *stopButton() const { return m_stop; }
    const CommandReview *review() const { return m_review.get(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildText();
    QWidget *buildButtons();
    void refresh();
    // Sizes the text area to its text; the strip's own limit makes it scroll.
    void fitText();
    void decide(bool allow);
    void stop();
    void takeFocus();

    std::shared_ptr<CommandReview> m_review;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_directory = nullptr;
    QLabel *m_reason = nullptr;
    QLabel *m_command = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_decline = nullptr;
    QPushButton *m_run = nullptr;
    QPushButton *m_stop = nullptr;
    QShortcut *m_focusShortcut = nullptr;
};
