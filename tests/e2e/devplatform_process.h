#pragma once

#include <QProcess>
#include <QStringList>
#include <QUrl>

// The account scope devplatform's pages report for the user `userId` of its one
// organisation, signed in on `webOrigin`.
QString devplatformScope(const QString &webOrigin, int userId = 1);

// olva-devplatform on a free loopback port, for the life of the object.
class DevplatformProcess final {
public:
    // Port 0 picks a free one; `options` go on the command line as they are.
    explicit DevplatformProcess(int port = 0, const QStringList &options = {});
    ~DevplatformProcess();

    bool started() const { return m_port != 0; }
    QUrl origin() const;
    // The foreign loopback origin the same process serves, for cross-origin cases.
    QUrl secondOrigin() const;
    // The live gateway and meeting API.
    QUrl gatewayOrigin() const;
    // The request lines printed so far ("GET /home").
    QStringList requests();
    bool waitForRequest(const QString &line, int timeoutMs = 20000);

private:
    void readOutput();
    QProcess m_process;
    QStringList m_lines;
    QByteArray m_partial;
    int m_port = 0;
    int m_secondPort = 0;
    int m_gatewayPort = 0;
};
