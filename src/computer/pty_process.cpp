#include "computer/pty_process.h"

#include "computer/process_session.h"

#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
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

// Closes every descriptor above 2 by listing them, with nothing but system calls:
// the child of a threaded process may not allocate. False without /proc.
bool closeListedDescriptors()
{
    const int list = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list < 0)
        return false;
    alignas(dirent64) char buffer[4096];
    long length = 0;
    while ((length = syscall(SYS_getdents64, list, buffer, sizeof buffer)) > 0) {
        for (long offset = 0; offset < length;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer + offset);
            offset += entry->d_reclen;
            int number = 0;
            const char *digit = entry->d_name;
            for (; *digit >= '0' && *digit <= '9'; ++digit)
                number = number * 10 + (*digit - '0');
            if (*digit == '\0' && digit != entry->d_name && number > 2 && number != list)
                ::close(number);
        }
    }
    ::close(list);
    return true;
}

// The shell gets the terminal and nothing else of this process: no web engine
// sockets, shared memory or profile files.
void closeInheritedDescriptors()
{
#if defined(SYS_close_range)
    if (syscall(SYS_close_range, 3U, ~0U, 0U) == 0)
        return;
#endif
    if (closeListedDescriptors())
        return;
    rlimit limit{};
    const auto last = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        ? static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20))
        : 65536;
    for (int number = 3; number < last; ++number)
        ::close(number);
}

// A new session with the terminal as its controlling terminal on 0, 1 and 2.
bool attachTerminal(const char *terminal)
{
    if (setsid() < 0)
        return false;
    const int slave = ::open(terminal, O_RDWR);
    if (slave < 0 || ioctl(slave, TIOCSCTTY, 0) != 0)
        return false;
    for (int target = 0; target <= 2; ++target) {
        if (dup2(slave, target) < 0)
            return false;
    }
    return true;
}

[[noreturn]] void runChild(const ExecStrings &exec, const char *terminal, const QByteArray &directory)
{
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        sigaction(signal, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!attachTerminal(terminal))
        _exit(127);
    closeInheritedDescriptors();
    // Never start a person's shell anywhere but the directory it was given.
    if (chdir(directory.constData()) != 0)
        _exit(127);
    execve(exec.argv[0], exec.argv.data(), exec.envp.data());
    _exit(127);
}

// A terminal master that no other child of this process can inherit, and the name of its other end.
int openMaster(char (&terminal)[128])
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return -1;
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, terminal, sizeof terminal) != 0) {
        ::close(master);
        return -1;
    }
    return master;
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
    char terminal[128] = {};
    const int master = openMaster(terminal);
    if (master < 0)
        return nullptr;
    winsize size{};
    size.ws_row = static_cast<unsigned short>(command.rows);
    size.ws_col = static_cast<unsigned short>(command.columns);
    ioctl(master, TIOCSWINSZ, &size);
    const auto pid = fork();
    if (pid < 0) {
        ::close(master);
        return nullptr;
    }
    if (pid == 0)
        runChild(exec, terminal, directory);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<PtyProcess>(new PtyProcess(master, pid, parent));
}

PtyProcess::PtyProcess(int master, int pid, QObject *parent)
    : QObject(parent), m_master(master), m_pid(pid), m_sessionId(pid), m_sessionStart(ProcessSession::startTime(pid))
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
    // Nothing started in this terminal outlives it.
    ProcessSession::signalAll(m_sessionId, m_sessionStart, SIGKILL);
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

void PtyProcess::hangUp()
{
    if (m_pid <= 0)
        return;
    const auto foreground = m_master >= 0 ? tcgetpgrp(m_master) : -1;
    ::kill(-m_pid, SIGHUP);
    if (foreground > 0 && foreground != m_pid)
        ::kill(-foreground, SIGHUP);
    if (m_pidfd < 0)
        m_reapPoll.start();
}

bool PtyProcess::sessionRemains() const { return !ProcessSession::members(m_sessionId, m_sessionStart).isEmpty(); }

void PtyProcess::endSession()
{
    ProcessSession::signalAll(m_sessionId, m_sessionStart, SIGKILL);
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        if (m_pidfd < 0)
            m_reapPoll.start();
    }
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
