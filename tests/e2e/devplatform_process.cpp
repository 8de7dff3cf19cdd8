#include "devplatform_process.h"

#include "support/wait.h"

#include <QCryptographicHash>

DevplatformProcess::DevplatformProcess(int port, const QStringList &options)
{
    m_process.setProgram(QStringLiteral(OLVA_TEST_BIN_DIR "/olva-devplatform"));
    m_process.setArguments(QStringList{QStringLiteral("--port"), QString::number(port), QStringLiteral("--second-port"),
                                       QStringLiteral("0"), QStringLiteral("--gateway-port"), QStringLiteral("0")}
                           + options);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    waitUntil([this] {
        readOutput();
        for (const auto &line : std::as_const(m_lines)) {
            if (line.startsWith(u"listening http://127.0.0.1:"))
                m_port = line.section(u':', -1).toInt();
            else if (line.startsWith(u"second http://127.0.0.1:"))
                m_secondPort = line.section(u':', -1).toInt();
            else if (line.startsWith(u"gateway http://127.0.0.1:"))
                m_gatewayPort = line.section(u':', -1).toInt();
        }
        return m_port != 0 || m_process.state() == QProcess::NotRunning;
    }, 10000);
}

DevplatformProcess::~DevplatformProcess()
{
    m_process.terminate();
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(1000);
}

QUrl DevplatformProcess::origin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QUrl DevplatformProcess::gatewayOrigin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_gatewayPort));
}

QUrl DevplatformProcess::secondOrigin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_secondPort));
}

void DevplatformProcess::readOutput()
{
    m_partial += m_process.readAllStandardOutput();
    qsizetype end;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        m_lines.append(QString::fromUtf8(m_partial.left(end)));
        m_partial.remove(0, end + 1);
    }
}

QStringList DevplatformProcess::requests()
{
    readOutput();
    return m_lines;
}

bool DevplatformProcess::waitForRequest(const QString &line, int timeoutMs)
{
    return waitUntil([&] { return requests().contains(line); }, timeoutMs);
}

QString devplatformScope(const QString &webOrigin, int userId)
{
    const auto text = QStringLiteral(R"(["%1","%2","org_dev"])").arg(webOrigin).arg(userId);
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}
