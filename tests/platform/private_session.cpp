#include "private_session.h"

#include "support/wait.h"

#include <QProcess>
#include <QSystemTrayIcon>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
[[noreturn]] void execChild(const QStringList &arguments, int writeFd)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    std::vector<QByteArray> storage;
    for (const auto &argument : arguments)
        storage.push_back(QString(argument).replace(QStringLiteral("{fd}"), QString::number(writeFd)).toLocal8Bit());
    std::vector<char *> argv;
    for (auto &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

QString readLine(int fd, int timeoutMs)
{
    QByteArray line;
    pollfd pfd { fd, POLLIN, 0 };
    while (!line.endsWith('\n') && poll(&pfd, 1, timeoutMs) > 0) {
        char buffer[256];
        const auto n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, n);
    }
    return line.endsWith('\n') ? QString::fromLocal8Bit(line).trimmed() : QString();
}
} // namespace

AnnouncingDaemon::~AnnouncingDaemon()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

bool AnnouncingDaemon::start(const QStringList &arguments, int timeoutMs)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    m_pid = fork();
    if (m_pid == 0) {
        close(fds[0]);
        execChild(arguments, fds[1]);
    }
    close(fds[1]);
    if (m_pid > 0)
        m_announcement = readLine(fds[0], timeoutMs);
    close(fds[0]);
    return !m_announcement.isEmpty();
}

void PrivateSession::start()
{
    const QStringList xvfb { QStringLiteral("Xvfb"), QStringLiteral("-displayfd"), QStringLiteral("{fd}"),
        QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
        QStringLiteral("tcp") };
    if (m_display.start(xvfb)) {
        qputenv("DISPLAY", (u':' + m_display.announcement()).toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    const QStringList bus { QStringLiteral("dbus-daemon"), QStringLiteral("--session"), QStringLiteral("--nofork"),
        QStringLiteral("--print-address={fd}") };
    if (m_bus.start(bus))
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.announcement().toLocal8Bit());
}

PrivateSession &privateSession()
{
    static PrivateSession session;
    return session;
}

bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString toolOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    const bool ok
        = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return ok ? QString::fromLocal8Bit(process.readAllStandardOutput()) : QString();
}

TrayHost::TrayHost()
    : m_process(new QProcess)
{
    m_process->start(QStringLiteral("trayer"),
        { QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
            QStringLiteral("--widthtype"), QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("32"),
            QStringLiteral("--SetDockType"), QStringLiteral("false") });
    m_ready = m_process->waitForStarted() && waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000);
}

TrayHost::~TrayHost()
{
    m_process->kill();
    m_process->waitForFinished(3000);
    delete m_process;
    // Qt learns of the host's end through X events; later tests must see no tray.
    waitUntil([] { return !QSystemTrayIcon::isSystemTrayAvailable(); }, 3000);
}

bool TrayHost::holds(const QSystemTrayIcon *icon)
{
    // Until the host has placed it, the icon reports its own size at the origin.
    return icon && icon->geometry().width() > 0 && icon->geometry().x() > 0;
}
