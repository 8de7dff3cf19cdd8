#include "private_pulse.h"

#include "support/wait.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <csignal>
#include <sys/prctl.h>

namespace {
QProcessEnvironment pulseEnvironment(const QString &folder)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    environment.insert(QStringLiteral("HOME"), folder);
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), folder + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), folder + QStringLiteral("/state"));
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + folder + QStringLiteral("/native"));
    return environment;
}

bool runQuietly(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return false;
    // The event loop runs meanwhile: capture goes on while a sound plays.
    waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30000);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
} // namespace

PrivatePulse::PrivatePulse()
    : m_daemon(std::make_unique<QProcess>())
{
    const auto folder = m_dir.path();
    QFile config(folder + QStringLiteral("/daemon.pa"));
    if (!config.open(QIODevice::WriteOnly))
        return;
    config.write(QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=%1/native\n"
                                "load-module module-null-sink sink_name=speakers\n"
                                "load-module module-null-sink sink_name=voice\n"
                                "load-module module-remap-source source_name=mic master=voice.monitor\n"
                                "set-default-sink speakers\n"
                                "set-default-source mic\n")
                     .arg(folder)
                     .toUtf8());
    config.close();
    const auto environment = pulseEnvironment(folder);
    m_daemon->setProcessEnvironment(environment);
    m_daemon->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_daemon->start(QStringLiteral("pulseaudio"),
        { QStringLiteral("-n"), QStringLiteral("-F"), config.fileName(), QStringLiteral("--daemonize=no"),
            QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
            QStringLiteral("--disable-shm=yes") });
    if (!m_daemon->waitForStarted(5000))
        return;
    m_ready = waitUntil(
        [&] { return runQuietly(QStringLiteral("pactl"), { QStringLiteral("info") }, environment); }, 10000);
    if (m_ready)
        qputenv("PULSE_SERVER", environment.value(QStringLiteral("PULSE_SERVER")).toLocal8Bit());
}

PrivatePulse::~PrivatePulse()
{
    m_daemon->terminate();
    if (!m_daemon->waitForFinished(5000))
        m_daemon->kill();
    m_daemon->waitForFinished(2000);
}

bool PrivatePulse::play(const QString &file, const QString &sink) const
{
    return runQuietly(
        QStringLiteral("paplay"), { QStringLiteral("--device=") + sink, file }, pulseEnvironment(m_dir.path()));
}

QString speak(const QString &folder, const QString &sentence)
{
    const auto file = folder + QStringLiteral("/speech.wav");
    QProcess process;
    process.start(QStringLiteral("espeak-ng"), { QStringLiteral("-w"), file, sentence });
    const bool ok = process.waitForFinished(20000) && process.exitCode() == 0;
    return ok ? file : QString();
}

double soundSeconds(const QString &wavFile)
{
    QFile file(wavFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const auto data = file.readAll();
    const auto format = data.indexOf("fmt ");
    const auto body = data.indexOf("data");
    if (format < 0 || body < 0)
        return 0;
    const auto rate = qFromLittleEndian<quint32>(data.constData() + format + 12);
    const auto *samples = data.constData() + body + 8;
    const auto count = (data.size() - body - 8) / 2;
    const auto window = qsizetype(rate / 10);
    int loud = 0;
    for (qsizetype start = 0; start + window <= count; start += window) {
        int peak = 0;
        for (qsizetype i = start; i < start + window; ++i)
            peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(samples + i * 2))));
        loud += peak > 300 ? 1 : 0;
    }
    return loud / 10.0;
}

int PrivatePulse::recordingStreams() const
{
    QProcess list;
    list.setProcessEnvironment(pulseEnvironment(m_dir.path()));
    list.start(
        QStringLiteral("pactl"), { QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs") });
    if (!list.waitForFinished(5000))
        return -1;
    return int(QString::fromLocal8Bit(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size());
}
