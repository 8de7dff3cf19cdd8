#pragma once

#include <QProcess>
#include <QStringList>
#include <QUrl>

// The real `olva` binary, pointed at `origin` with the given XDG home, headless unless
// the environment already names a display.
class ClientProcess final {
public:
    // `program` replaces the build's client (a copy of it elsewhere).
    ClientProcess(const QUrl &origin, const QString &home, const QStringList &arguments = {}, const QString &program = {});
    ~ClientProcess();

    QProcess &process() { return m_process; }
    // Asks the client to end as a session manager would (SIGTERM) and waits.
    bool stop(int timeoutMs = 10000);

private:
    QProcess m_process;
};
