#include "computer/pty_process.h"

#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr qsizetype kReadChunk = 64 * 1024;
// Per wake-up, so a flood of output cannot starve the event loop.
constexpr qsizetype kReadPerWake = 1024 * 1024;
constexpr qsizetype kDrainAtExit = 4 * 1024 * 1024;

// Owns the exec arguments so the child needs nothing but async-signal-safe calls.
struct ExecStrings {
    std::vector<QByteArray> storage;
    std::vector<char *> argv;
    std::vector<char *> envp;

    explicit ExecStrings(const PtyProcess::Command &command)
    {
        storage.push_back(command.program.toLocal8Bit());
        for (const auto &argument : command.arguments)
            storage.push_back(argument.toLocal8Bit());
        const auto argc = storage.size();
        for (const auto &entry : command.environment.toStringList())
            storage.push_back(entry.toLocal8Bit());
        for (size_t i = 0; i < storage.size(); ++i)
            (i < argc ? argv : envp).push_back(storage[i].data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
    }
};

[[noreturn]] void runChild(const ExecStrings &exec, const QByteArray &directory)
{
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        sigaction(signal, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Never start a person's shell anywhere but the directory it was given.
    if (chdir(directory.constData()) != 0)
        _exit(127);
    execve(exec.argv[0], exec.argv.data(), exec.envp.data());
    _exit(127);
}

int exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return -WTERMSIG(status);
    return -1;
}
} // namespace

std::unique_ptr<PtyProcess> PtyProcess::start(const Command &command, QObject *parent)
{
    const ExecStrings exec(command);
    const auto directory = command.directory.toLocal8Bit();
    winsize size{};
    size.ws_row = static_cast<unsigned short>(command.rows);
    size.ws_col = static_cast<unsigned short>(command.columns);
    int master = -1;
    const auto pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0)
        return nullptr;
    if (pid == 0)
        runChild(exec, directory);
    // Other sessions' shells must not inherit this terminal.
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<PtyProcess>(new PtyProcess(master, pid, parent));
}

PtyProcess::PtyProcess(int master, int pid, QObject *parent) : QObject(parent), m_master(master), m_pid(pid)
{
    m_reader = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_reader, &QSocketNotifier::activated, this, &PtyProcess::onReadable);
    m_writer = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    m_writer->setEnabled(false);
    connect(m_writer, &QSocketNotifier::activated, this, &PtyProcess::onWritable);
    m_readBuffer.reserve(kReadPerWake + kReadChunk);
    m_reapPoll.setInterval(50);
    connect(&m_reapPoll, &QTimer::timeout, this, &PtyProcess::onExitSignalled);
    watchExit();
}

void PtyProcess::watchExit()
{
#if defined(SYS_pidfd_open)
    m_pidfd = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
#endif
    if (m_pidfd < 0)
        return; // without process descriptors the end of output starts polling instead
    m_exitWatch = new QSocketNotifier(m_pidfd, QSocketNotifier::Read, this);
    connect(m_exitWatch, &QSocketNotifier::activated, this, &PtyProcess::onExitSignalled);
}

PtyProcess::~PtyProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    closeDescriptors();
}

void PtyProcess::closeDescriptors()
{
    for (auto *notifier : {m_reader, m_writer, m_exitWatch}) {
        if (notifier)
            notifier->setEnabled(false);
    }
    if (m_master >= 0)
        ::close(std::exchange(m_master, -1));
    if (m_pidfd >= 0)
        ::close(std::exchange(m_pidfd, -1));
    m_reapPoll.stop();
}

void PtyProcess::onReadable()
{
    if (!readAvailable(kReadPerWake)) {
        // End of output (EIO on a terminal master): the exit status comes separately.
        m_reader->setEnabled(false);
        if (m_pidfd < 0)
            m_reapPoll.start();
    }
}

bool PtyProcess::readAvailable(qsizetype limit)
{
    QPointer self(this);
    // One buffer for every read; it is only copied when a receiver keeps what it got.
    auto &bytes = m_readBuffer;
    bytes.resize(0);
    bool open = true;
    while (bytes.size() < limit) {
        const auto had = bytes.size();
        bytes.resize(had + kReadChunk);
        const auto n = ::read(m_master, bytes.data() + had, kReadChunk);
        bytes.resize(had + std::max<qsizetype>(n, 0));
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        open = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        break;
    }
    if (!bytes.isEmpty())
        Q_EMIT output(bytes);
    return self && open;
}

void PtyProcess::write(QByteArrayView bytes)
{
    if (m_master < 0 || m_pid <= 0 || bytes.isEmpty())
        return;
    m_unwritten.append(bytes);
    if (!m_writer->isEnabled())
        onWritable();
}

void PtyProcess::onWritable()
{
    while (!m_unwritten.isEmpty()) {
        const auto n = ::write(m_master, m_unwritten.constData(), size_t(m_unwritten.size()));
        if (n > 0) {
            m_unwritten.remove(0, n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    const auto blocked = !m_unwritten.isEmpty() && (errno == EAGAIN || errno == EWOULDBLOCK);
    if (!blocked)
        m_unwritten.clear();
    m_writer->setEnabled(blocked);
}

void PtyProcess::resize(int rows, int columns)
{
    if (m_master < 0)
        return;
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(m_master, TIOCSWINSZ, &size);
}

void PtyProcess::sendSignal(int signal)
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, signal);
    if (m_pidfd < 0)
        m_reapPoll.start();
}

void PtyProcess::onExitSignalled()
{
    int status = 0;
    const auto reaped = waitpid(m_pid, &status, WNOHANG);
    if (reaped == m_pid)
        finish(exitCodeOf(status));
    else if (reaped < 0 && errno == ECHILD)
        finish(-1);
}

void PtyProcess::finish(int exitCode)
{
    QPointer self(this);
    m_pid = -1;
    m_reapPoll.stop();
    if (m_exitWatch)
        m_exitWatch->setEnabled(false);
    // What the process printed before it ended is still in the terminal.
    if (m_reader->isEnabled())
        readAvailable(kDrainAtExit);
    if (!self)
        return;
    closeDescriptors();
    m_unwritten.clear();
    Q_EMIT finished(exitCode);
}
