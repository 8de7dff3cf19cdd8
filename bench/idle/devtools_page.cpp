#include "idle/devtools_page.h"

#include "support/wait_for.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>

#include <chrono>
#include <memory>

DevToolsPage::DevToolsPage(QObject *parent)
    : QObject(parent)
{
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &DevToolsPage::onMessage);
}

QCoro::Task<QString> DevToolsPage::pageSocketUrl(int port)
{
    const QUrl list(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port));
    std::unique_ptr<QNetworkReply> reply(co_await m_network.get(QNetworkRequest(list)));
    const auto targets = QJsonDocument::fromJson(reply->readAll()).array();
    for (const auto &target : targets) {
        const auto object = target.toObject();
        if (object.value(QStringLiteral("type")).toString() == u"page")
            co_return object.value(QStringLiteral("webSocketDebuggerUrl")).toString();
    }
    co_return QString();
}

QCoro::Task<bool> DevToolsPage::connectTo(int port, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QString url;
    while (url.isEmpty() && !deadline.hasExpired()) {
        url = co_await pageSocketUrl(port);
        if (url.isEmpty())
            co_await QCoro::sleepFor(std::chrono::milliseconds(200));
    }
    if (url.isEmpty())
        co_return false;
    m_socket.open(QUrl(url));
    const auto opened = co_await qCoro(
        &m_socket, &QWebSocket::connected, std::chrono::milliseconds(qMax(1, int(deadline.remainingTime()))));
    co_return opened.has_value();
}

QCoro::Task<std::optional<QJsonValue>> DevToolsPage::evaluate(const QString &expression, int timeoutMs)
{
    const int id = m_nextId++;
    const QJsonObject params { { QStringLiteral("expression"), expression }, { QStringLiteral("awaitPromise"), true },
        { QStringLiteral("returnByValue"), true } };
    const QJsonObject call { { QStringLiteral("id"), id },
        { QStringLiteral("method"), QStringLiteral("Runtime.evaluate") }, { QStringLiteral("params"), params } };
    m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact)));
    if (!co_await bench::waitFor([&] { return m_replies.contains(id); }, timeoutMs))
        co_return std::nullopt;
    const auto reply = m_replies.take(id);
    const auto result = reply.value(QStringLiteral("result")).toObject();
    if (reply.contains(QStringLiteral("error")) || result.contains(QStringLiteral("exceptionDetails")))
        co_return std::nullopt;
    co_return result.value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
}

void DevToolsPage::onMessage(const QString &text)
{
    const auto message = QJsonDocument::fromJson(text.toUtf8()).object();
    if (message.contains(QStringLiteral("id")))
        m_replies.insert(message.value(QStringLiteral("id")).toInt(), message);
}
