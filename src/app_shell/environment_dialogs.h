#pragma once

#include "computer/environment_prompts.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <chrono>

class QWidget;

// The environment changes' questions as dialogs modal to the main window, in its
// palette. They are opened, never run in an event loop of their own: the rest of the
// client keeps running while one is open. Escape cancels, Tab moves between the buttons,
// Enter presses the confirming button. A question left unanswered for `kAnswerLimit`
// is closed as cancelled, so that it cannot hold desktop requests back for good.
class EnvironmentDialogs final : public QObject, public EnvironmentPrompts {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EnvironmentDialogs)

public:
    static constexpr std::chrono::milliseconds kAnswerLimit { 15 * 60 * 1000 };

    explicit EnvironmentDialogs(QWidget *window, QObject *parent = nullptr);

    QCoro::Task<bool> confirm(QString title, QString text, QString confirmText) override;
    QCoro::Task<std::optional<QString>> chooseFolder(QString acceptText, QString initialDirectory) override;

    // The question on screen now, if any (for tests and screenshots).
    QDialog *openDialog() const { return m_open; }

private:
    // Opens `dialog` and waits for its answer; false when it was rejected, closed,
    // destroyed or left too long.
    QCoro::Task<bool> answer(QDialog *dialog);

    QPointer<QWidget> m_window;
    QPointer<QDialog> m_open;
};
