#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTimer>

#include <memory>

class QSocketNotifier;

// A child process on a pseudo-terminal, read and written without blocking. The
// child leads a session of its own and holds no descriptor of this process but the
// terminal. It is always reaped: when it ends on its own, and at the latest when this
// object is destroyed, which kills it and everything left in its session first.
class PtyProcess final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PtyProcess)

public:
    struct Command {
        QString program;
        QStringList arguments;
        QProcessEnvironment environment;
        QString directory;
        int columns = 100;
        int rows = 30;
    };

    // nullptr when the terminal or the process cannot be created.
    static std::unique_ptr<PtyProcess> start(const Command &command, QObject *parent = nullptr);
    ~PtyProcess() override;

    bool isRunning() const { return m_pid > 0; }
    qint64 pid() const { return m_pid; }
    void write(QByteArrayView bytes);
    void resize(int rows, int columns);
    // Hangs up the child's process group and the terminal's foreground group.
    void hangUp();
    // True while any process of the child's session runs, the child included.
    bool sessionRemains() const;
    // Kills every process of the child's session, the child included.
    void endSession();

Q_SIGNALS:
    // Everything read in one go, in order.
    void output(const QByteArray &bytes);
    // Once, after the last output: the exit status, or minus the signal that ended it.
    void finished(int exitCode);

private:
    PtyProcess(int master, int pid, QObject *parent);
    void watchExit();
    void onReadable();
    void onWritable();
    void onExitSignalled();
    // Reads what is there now; false at end of output.
    bool readAvailable(qsizetype limit);
    void finish(int exitCode);
    void closeDescriptors();

    int m_master = -1;
    int m_pid = -1;
    int m_pidfd = -1;
    qint64 m_sessionId = -1;
    qint64 m_sessionStart = -1;
    QSocketNotifier *m_reader = nullptr;
    QSocketNotifier *m_writer = nullptr;
    QSocketNotifier *m_exitWatch = nullptr;
    QTimer m_reapPoll;
    QByteArray m_readBuffer;
    QByteArray m_unwritten;
};
