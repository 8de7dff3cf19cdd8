#pragma once

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QObject>
#include <QWebSocket>

#include <optional>

// The page of a Qt WebEngine client started with QTWEBENGINE_REMOTE_DEBUGGING, driven
// through the DevTools protocol: the benchmark's way to act in a page as its user would.
class DevToolsPage final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DevToolsPage)

public:
    explicit DevToolsPage(QObject *parent = nullptr);

    // Connects to the first page target on `port`; false when none came within the time.
    QCoro::Task<bool> connectTo(int port, int timeoutMs);
    // Runs `expression` in the page, awaiting a promise it returns; the value, or nothing
    // when it threw, was not ready in time or the page was navigating.
    QCoro::Task<std::optional<QJsonValue>> evaluate(const QString &expression, int timeoutMs);

private:
    QCoro::Task<QString> pageSocketUrl(int port);
    void onMessage(const QString &text);

    QNetworkAccessManager m_network;
    QWebSocket m_socket;
    QHash<int, QJsonObject> m_replies;
    int m_nextId = 1;
};
