#pragma once

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class OneShot;
class ShellSession;

// One named terminal of a digital person: its shell (none for a tool entry), the
// output the person has not read yet and the scrollback the live view shows.
struct AgentTerminal final {
    static constexpr qsizetype kUnreadCap = 64000;
    static constexpr qsizetype kUnreadKeep = 32000;
    static constexpr qsizetype kScrollbackCap = 400000;
    static constexpr qsizetype kScrollbackKeep = 300000;
    static constexpr qsizetype kReportLimit = 16000;

    QString name;
    bool hasShell = false;
    QPointer<ShellSession> session;
    QString unread;
    QString scrollback;
    QString path;
    QString lastCommand;
    // Completed by the next prompt or the shell's exit.
    std::shared_ptr<OneShot> waiter;
    std::optional<qint64> lastStatus;
    std::optional<int> exitCode;
    bool toolBusy = false;

    // Has a shell that has not exited.
    bool isOpen() const;
    bool busy() const;
    // New output: unread and scrollback.
    void add(const QString &text);
    // Output for the live view only.
    void record(const QString &text);
    // The unread output as the person reads it: plain text without the command's
    // echo, cut to the last kReportLimit characters. Clears unread.
    QString take();
};
