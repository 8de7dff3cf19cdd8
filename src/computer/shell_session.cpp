#include "computer/shell_session.h"

#include "computer/pty_process.h"
#include "computer/shell_integration.h"
#include "computer/shell_launch.h"

#include <QFileInfo>
#include <QPointer>

#include <csignal>

namespace {
constexpr int kMinRows = 2;
constexpr int kMaxRows = 500;
constexpr int kMinColumns = 2;
constexpr int kMaxColumns = 1000;
const QString kStartFailed = QStringLiteral("Could not start a shell on this computer.");
} // namespace

Result<std::unique_ptr<ShellSession>> ShellSession::start(const QString &directory, int columns, int rows,
                                                          QObject *parent)
{
    // A shell that cannot enter its directory would only end at once.
    if (!QFileInfo(directory).isDir())
        return Failure{kStartFailed};
    const auto integration = ShellIntegration::directory();
    if (!integration)
        return Failure{integration.error()};
    const auto launch = shellLaunch(QProcessEnvironment::systemEnvironment(), *integration);
    if (!launch)
        return Failure{launch.error()};
    auto pty = PtyProcess::start({launch->program, launch->arguments, launch->environment, directory, columns, rows});
    if (!pty)
        return Failure{kStartFailed};
    return std::unique_ptr<ShellSession>(new ShellSession(std::move(pty), directory, launch->name, parent));
}

ShellSession::ShellSession(std::unique_ptr<PtyProcess> pty, QString directory, QString shellName, QObject *parent)
    : QObject(parent), m_pty(std::move(pty)), m_directory(std::move(directory)), m_shellName(std::move(shellName)),
      m_reportsStart(m_shellName == u"zsh")
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kBatchInterval);
    connect(&m_flushTimer, &QTimer::timeout, this, &ShellSession::flush);
    m_killTimer.setSingleShot(true);
    m_killTimer.setTimerType(Qt::PreciseTimer);
    m_killTimer.setInterval(kCloseGrace);
    connect(&m_killTimer, &QTimer::timeout, this, &ShellSession::onGraceOver);
    connect(m_pty.get(), &PtyProcess::output, this, &ShellSession::onBytes);
    connect(m_pty.get(), &PtyProcess::finished, this, &ShellSession::onFinished);
}

ShellSession::~ShellSession() = default;

qint64 ShellSession::processId() const { return m_pty->pid(); }

void ShellSession::onBytes(const QByteArray &bytes)
{
    // Output before the first possible mark needs no scanning: it is decoded straight
    // into the batch, and only the rest goes through the scanner.
    const auto plain = m_scanner.pendingTail().isEmpty() ? markFreePrefix(bytes) : 0;
    if (plain > 0)
        appendDecoded(QByteArrayView(bytes).first(plain));
    if (plain < bytes.size())
        read(m_decoder(QByteArrayView(bytes).sliced(plain)));
}

void ShellSession::appendDecoded(QByteArrayView bytes)
{
    const auto had = m_buffer.size();
    m_buffer.resize(had + m_decoder.requiredSpace(bytes.size()));
    const auto *end = m_decoder.appendToBuffer(m_buffer.data() + had, bytes);
    m_buffer.truncate(end - m_buffer.constData());
    if (!m_buffer.isEmpty() && !m_flushTimer.isActive())
        m_flushTimer.start();
}

void ShellSession::read(QString text)
{
    QPointer self(this);
    for (const auto &piece : m_scanner.feed(std::move(text))) {
        append(piece.text);
        if (piece.mark)
            onMark(*piece.mark);
        if (!self)
            return;
    }
}

void ShellSession::onMark(const TerminalMark &mark)
{
    switch (mark.kind) {
    case TerminalMark::Kind::directory:
        m_reportedDirectory = mark.directory;
        break;
    case TerminalMark::Kind::commandStart:
        markStarted();
        break;
    case TerminalMark::Kind::prompt:
        m_flushTimer.stop();
        flush();
        m_busy = false;
        Q_EMIT promptShown(mark.status, m_reportedDirectory.isEmpty() ? m_directory : m_reportedDirectory);
        break;
    }
}

void ShellSession::append(const QString &text)
{
    if (text.isEmpty())
        return;
    m_buffer.append(text);
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void ShellSession::flush()
{
    m_flushTimer.stop();
    if (!m_buffer.isEmpty())
        Q_EMIT output(std::exchange(m_buffer, {}));
}

void ShellSession::markStarted()
{
    if (m_busy)
        return;
    m_busy = true;
    Q_EMIT becameBusy();
}

Result<Done> ShellSession::send(const QString &command)
{
    if (m_exited)
        return Done{};
    QString typed = command + u'\r';
    if (command.contains(u'\n')) {
        const auto runFile = ShellIntegration::writeRunFile(command);
        if (!runFile)
            return Failure{runFile.error()};
        typed = QStringLiteral(" . ") + ShellIntegration::quote(*runFile) + u'\r';
    }
    // Every shell turns busy here, so a second command cannot be typed into a running one.
    markStarted();
    m_pty->write(typed.toUtf8());
    return Done{};
}

void ShellSession::write(const QString &text)
{
    if (m_exited)
        return;
    if (!m_reportsStart && text.contains(u'\r'))
        markStarted();
    m_pty->write(text.toUtf8());
}

void ShellSession::interrupt()
{
    if (!m_exited)
        m_pty->write("\x03");
}

void ShellSession::resize(int rows, int columns)
{
    if (m_exited || rows < kMinRows || rows > kMaxRows || columns < kMinColumns || columns > kMaxColumns)
        return;
    m_pty->resize(rows, columns);
}

void ShellSession::close()
{
    if (m_closing)
        return;
    m_closing = true;
    if (!m_exited) {
        m_pty->hangUp();
    } else if (!m_pty->sessionRemains()) {
        finishClose();
        return;
    }
    m_killTimer.start();
}

void ShellSession::onGraceOver()
{
    m_pty->endSession();
    // A shell still running reports its end first.
    if (m_exited)
        finishClose();
}

void ShellSession::finishClose()
{
    m_killTimer.stop();
    if (std::exchange(m_closed, true))
        return;
    Q_EMIT closed();
}

void ShellSession::onFinished(int exitCode)
{
    QPointer self(this);
    append(m_scanner.takePending());
    flush();
    if (!self)
        return;
    m_exited = true;
    m_busy = false;
    m_exitCode = exitCode;
    Q_EMIT exited(exitCode);
    if (!self || !m_closing)
        return;
    // The grace is for the session's jobs; once they are gone too there is nothing to wait for.
    if (!m_killTimer.isActive() || !m_pty->sessionRemains())
        finishClose();
}
