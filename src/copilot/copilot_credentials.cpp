#include "copilot/copilot_credentials.h"

#include "build_config.h"

#include <QHostAddress>
#include <QStringList>

QUrl CopilotCredentials::base() const
{
    QUrl url(wsUrl);
    auto path = url.path();
    if (path.endsWith(QStringLiteral("/ws")))
        url.setPath(path.chopped(3));
    return url;
}

QUrl CopilotCredentials::liveUri(const std::optional<QString> &meetingId, const QString &mode) const
{
    auto url = base();
    url.setPath(url.path() + QStringLiteral("/copilot/live"));
    // Full encoding: a key or id holding "&", "+" or "=" must arrive as it is.
    QStringList items { QStringLiteral("api_key=") + pathSegment(token) };
    if (meetingId)
        items.append(QStringLiteral("meeting_id=") + pathSegment(*meetingId));
    items.append(QStringLiteral("mode=") + pathSegment(mode));
    url.setQuery(items.join(u'&'), QUrl::StrictMode);
    return url;
}

QUrl CopilotCredentials::rest(const QString &path) const
{
    auto url = base();
    url.setScheme(url.scheme() == QStringLiteral("wss") ? QStringLiteral("https") : QStringLiteral("http"));
    // Encoded as given: a percent-encoded meeting id stays one segment.
    url.setPath(url.path(QUrl::FullyEncoded) + path, QUrl::TolerantMode);
    return url;
}

QList<QPair<QByteArray, QByteArray>> CopilotCredentials::headers() const
{
    QList<QPair<QByteArray, QByteArray>> list { { "X-API-Key", token.toUtf8() },
        { "Content-Type", "application/json" } };
    if (orgId && !orgId->isEmpty())
        list.append({ "X-Organization-Id", orgId->toUtf8() });
    return list;
}

bool CopilotCredentials::isPermitted() const
{
    const QUrl url(wsUrl);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QStringLiteral("wss"))
        return true;
    if (url.scheme() != QStringLiteral("ws") || !OLVA_DEVELOPER_BUILD)
        return false;
    const QHostAddress host(url.host());
    return url.host() == QStringLiteral("localhost") || (!host.isNull() && host.isLoopback());
}

QString pathSegment(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
