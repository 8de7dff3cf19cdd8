#include "http_replies.h"

#include <QHttpServerRequest>
#include <QUrl>

namespace reply {

QHttpServerResponse html(const QByteArray &page)
{
    QHttpServerResponse response("text/html; charset=utf-8", page);
    response.addHeader("Cache-Control", "no-store");
    return response;
}

QHttpServerResponse json(const QJsonObject &body, Status status)
{
    QHttpServerResponse response(body, status);
    response.addHeader("Cache-Control", "no-store");
    return response;
}

QHttpServerResponse error(Status status, const QString &message)
{
    return json({{QStringLiteral("error"), message}}, status);
}

QHttpServerResponse redirect(const QString &location, Status status)
{
    QHttpServerResponse response(status);
    response.addHeader("Location", QUrl(location).toEncoded());
    response.addHeader("Cache-Control", "no-store");
    return response;
}

QHttpServerResponse notFound()
{
    return QHttpServerResponse("text/plain; charset=utf-8", "Not found\n", Status::NotFound);
}

QByteArray cookie(const QHttpServerRequest &request, const QByteArray &name)
{
    for (const auto &part : request.value("Cookie").split(';')) {
        const auto pair = part.trimmed();
        if (pair.startsWith(name + '='))
            return pair.mid(name.size() + 1);
    }
    return {};
}

QString localPath(const QString &candidate, const QString &fallback)
{
    // Only our own paths: "//host" and "/\host" would leave the origin.
    const bool local = candidate.startsWith(u'/') && !candidate.startsWith(u"//") && !candidate.contains(u'\\')
        && QUrl(candidate).isRelative();
    return local ? candidate : fallback;
}

} // namespace reply
