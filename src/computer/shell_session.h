#pragma once

#include "computer/terminal_marks.h"
#include "config/result.h"

#include <QObject>
#include <QStringDecoder>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class PtyProcess;

// One interactive shell of the user on a pseudo-terminal, started in a fixed
// directory. Output passes through unchanged, in batches; the integration's marks in
// it tell when a command starts, when it ends with which status, and where the shell is.
class ShellSession final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShellSession)

public:
    static constexpr std::chrono::milliseconds kBatchInterval{16};
    static constexpr std::chrono::milliseconds kCloseGrace{2000};

    // Starts the user's shell (SHELL, else zsh, bash, sh) in `directory`. The only
    // failure is that no shell could be started.
    static Result<std::unique_ptr<ShellSession>> start(const QString &directory, int columns, int rows,
                                                       QObject *parent = nullptr);
    ~ShellSession() override;

    QString directory() const { return m_directory; }
    QString shellName() const { return m_shellName; }
    bool isBusy() const { return m_busy; }
    bool hasExited() const { return m_exited; }
    std::optional<int> exitCode() const { return m_exitCode; }
    // The shell's process id while it runs, else -1.
    qint64 processId() const;

    // Runs a command as if typed; a multi-line command is sourced from a run file.
    Result<Done> send(const QString &command);
    // Types raw text (keystrokes).
    void write(const QString &text);
    // Types Ctrl+C.
    void interrupt();
    // Ignored outside 2..500 rows and 2..1000 columns.
    void resize(int rows, int columns);
    // Ends the terminal's whole session: hangs up the shell and the foreground job,
    // and kills whatever of the session is still there after kCloseGrace. exited()
    // follows while the shell runs; closed() once nothing is left.
    void close();

Q_SIGNALS:
    void output(const QString &text);
    void promptShown(std::optional<qint64> status, const QString &directory);
    void becameBusy();
    void exited(int exitCode);
    // After close(): the shell and everything started in it have ended.
    void closed();

private:
    ShellSession(std::unique_ptr<PtyProcess> pty, QString directory, QString shellName, QObject *parent);
    void onBytes(const QByteArray &bytes);
    void appendDecoded(QByteArrayView bytes);
    void read(QString text);
    void onMark(const TerminalMark &mark);
    void append(const QString &text);
    void flush();
    void markStarted();
    void onFinished(int exitCode);
    void onGraceOver();
    void finishClose();

    std::unique_ptr<PtyProcess> m_pty;
    QString m_directory;
    QString m_shellName;
    bool m_reportsStart = false;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    TerminalMarkScanner m_scanner;
    QString m_buffer;
    QTimer m_flushTimer;
    QTimer m_killTimer;
    bool m_exited = false;
    bool m_busy = false;
    bool m_closing = false;
    bool m_closed = false;
    std::optional<int> m_exitCode;
    QString m_reportedDirectory;
};
