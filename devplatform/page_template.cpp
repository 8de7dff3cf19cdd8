#include "page_template.h"

#include "dev_server.h"
#include "http_replies.h"

#include <QFile>

namespace {
QByteArray resource(const QString &fileName)
{
    QFile file(QStringLiteral(":/web/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        qWarning("olva-devplatform: no page %s", qPrintable(fileName));
    return file.readAll();
}
} // namespace

QByteArray renderPage(const QString &fileName, const QHash<QString, QString> &values)
{
    auto page = QString::fromUtf8(resource(fileName));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        page.replace(QStringLiteral("{{%1}}").arg(it.key()), it.value().toHtmlEscaped());
    return page.toUtf8();
}

void installStaticFiles(DevServer &server)
{
    const QList<std::pair<QString, QByteArray>> files{
        {QStringLiteral("olva.css"), "text/css; charset=utf-8"},
        {QStringLiteral("bridge_view.js"), "text/javascript; charset=utf-8"},
        {QStringLiteral("terminal_view.js"), "text/javascript; charset=utf-8"},
        {QStringLiteral("lab.js"), "text/javascript; charset=utf-8"},
        {QStringLiteral("desktop_peoples.js"), "text/javascript; charset=utf-8"},
        {QStringLiteral("gate_lab.js"), "text/javascript; charset=utf-8"},
    };
    for (const auto &file : files) {
        server.route(QStringLiteral("/static/") + file.first, [file](const QHttpServerRequest &) {
            return QHttpServerResponse(file.second, resource(file.first));
        });
    }
}
