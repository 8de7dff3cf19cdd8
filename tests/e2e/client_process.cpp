#include "client_process.h"

#include <QProcessEnvironment>

ClientProcess::ClientProcess(const QUrl &origin, const QString &home, const QStringList &arguments, const QString &program)
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OLVA_WEB_ORIGIN"), origin.toString());
    env.insert(QStringLiteral("OLVA_SITE_ORIGIN"), origin.toString());
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    if (!env.contains(QStringLiteral("DISPLAY")) || env.value(QStringLiteral("QT_QPA_PLATFORM")) == u"offscreen")
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process.setProcessEnvironment(env);
    m_process.setProgram(program.isEmpty() ? QStringLiteral(OLVA_TEST_BIN_DIR "/olva") : program);
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start();
}

ClientProcess::~ClientProcess()
{
    stop(3000);
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

bool ClientProcess::stop(int timeoutMs)
{
    if (m_process.state() == QProcess::NotRunning)
        return true;
    m_process.terminate();
    return m_process.waitForFinished(timeoutMs);
}
