#pragma once

#include <QCoroTask>
#include <QObject>
#include <QProcess>
#include <QUrl>

// olva-devplatform on a free loopback port, reporting each request line ("GET /home")
// with the moment it was read.
class DevplatformServer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DevplatformServer)

public:
    explicit DevplatformServer(QString program, QObject *parent = nullptr);
    ~DevplatformServer() override;

    // True once the server listens; false when it did not within the time limit.
    QCoro::Task<bool> start(int timeoutMs = 20000);
    QUrl origin() const { return m_origin; }

Q_SIGNALS:
    void listening();
    void requestSeen(const QString &line, qint64 atNs);

private:
    void readOutput();
    void onLine(const QString &line, qint64 atNs);

    QString m_program;
    QProcess m_process;
    QByteArray m_partial;
    QUrl m_origin;
};
