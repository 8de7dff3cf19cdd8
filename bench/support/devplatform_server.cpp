#include "support/devplatform_server.h"

#include "support/bench_clock.h"

#include <QCoroSignal>

#include <chrono>

DevplatformServer::DevplatformServer(QString program, QObject *parent)
    : QObject(parent), m_program(std::move(program))
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &DevplatformServer::readOutput);
}

DevplatformServer::~DevplatformServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(1000);
}

QCoro::Task<bool> DevplatformServer::start(int timeoutMs)
{
    m_process.start(m_program, {QStringLiteral("--port"), QStringLiteral("0")});
    const auto ready = co_await qCoro(this, &DevplatformServer::listening, std::chrono::milliseconds(timeoutMs));
    co_return ready.has_value();
}

void DevplatformServer::readOutput()
{
    const auto at = bench::nowNs();
    m_partial += m_process.readAllStandardOutput();
    for (auto end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n')) {
        onLine(QString::fromUtf8(m_partial.left(end)).trimmed(), at);
        m_partial.remove(0, end + 1);
    }
}

void DevplatformServer::onLine(const QString &line, qint64 atNs)
{
    static const QString kListening = QStringLiteral("listening ");
    if (m_origin.isEmpty() && line.startsWith(kListening)) {
        m_origin = QUrl(line.mid(kListening.size()));
        Q_EMIT listening();
        return;
    }
    Q_EMIT requestSeen(line, atNs);
}
