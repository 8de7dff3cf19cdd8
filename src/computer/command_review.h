#pragma once

#include "computer/desktop_command.h"
#include "computer/one_shot.h"
#include "computer/worker_mode.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// One desktop request as the user reviews it: who asks, what runs, where and why, and
// the user's one answer. The first decision wins; later ones are ignored.
class CommandReview final {
public:
    static constexpr std::chrono::milliseconds kExpiry { 180000 };

    CommandReview(QString worker, QString text, QString reason, QString directory);

    const QString &worker() const { return m_worker; }
    const QString &text() const { return m_text; }
    const QString &reason() const { return m_reason; }
    const QString &directory() const { return m_directory; }
    bool running() const { return m_running; }
    void setRunning() { m_running = true; }
    std::optional<bool> decision() const { return m_decision; }

    void decide(bool allow);
    // Stops the request this review belongs to ("Stop command").
    void setStopAction(std::function<void()> stop) { m_stop = std::move(stop); }
    void stop();

    // True when the user allowed it before `limit` passed; silence declines.
    static QCoro::Task<bool> approved(std::shared_ptr<CommandReview> review, std::chrono::milliseconds limit);

private:
    QString m_worker;
    QString m_text;
    QString m_reason;
    QString m_directory;
    std::function<void()> m_stop;
    std::shared_ptr<OneShot> m_decided = std::make_shared<OneShot>();
    std::optional<bool> m_decision;
    bool m_running = false;
};

// What the user reads for a command: `text` is the command exactly as the page sent it.
QString reviewText(const DesktopCommand &command, const QString &text);
// What the user reads before a coding assistant starts.
QString assistantReviewText(const QString &toolName, const QString &prompt);
// Whether `command` waits for the user's yes in `mode`. Only steps that observe or
// stop a terminal, and the connection probe, never wait; in auto, reading a folder
// does not wait either; in edits nothing waits.
bool reviewNeeded(const DesktopCommand &command, WorkerMode mode);
