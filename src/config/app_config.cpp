#include "config/app_config.h"

#include "build_config.h"

#include <QUrlQuery>

#include <optional>

namespace {
std::optional<AppConfig> &overridden()
{
    static std::optional<AppConfig> config;
    return config;
}
} // namespace

const AppConfig &AppConfig::instance()
{
    if (overridden())
        return *overridden();
    static const AppConfig config = fromBuild();
    return config;
}

AppConfig AppConfig::fromBuild()
{
    QString web = QStringLiteral(OLVA_BUILD_WEB_ORIGIN);
    QString site = QStringLiteral(OLVA_BUILD_SITE_ORIGIN);
#if OLVA_DEVELOPER_BUILD
    if (const auto env = qEnvironmentVariable("OLVA_WEB_ORIGIN"); !env.isEmpty())
        web = env;
    if (const auto env = qEnvironmentVariable("OLVA_SITE_ORIGIN"); !env.isEmpty())
        site = env;
#endif
    AppConfig config;
    config.webOrigin = originOf(web);
    config.siteOrigin = originOf(site);
    config.appId = QStringLiteral(OLVA_BUILD_APP_ID);
    config.version = QStringLiteral(OLVA_BUILD_VERSION);
    return config;
}

AppConfig AppConfig::forTests(const QUrl &webOrigin, const QUrl &siteOrigin)
{
    AppConfig config = fromBuild();
    config.webOrigin = originOf(webOrigin.toString());
    config.siteOrigin = originOf(siteOrigin.toString());
    return config;
}

void AppConfig::overrideForTests(const AppConfig &config)
{
    overridden() = config;
}

QUrl AppConfig::originOf(const QString &text)
{
    QUrl url(text.trimmed());
    url.setPath({});
    url.setQuery(QString());
    url.setFragment(QString());
    // A page's location.origin leaves the scheme's default port out.
    if ((url.scheme() == u"https" && url.port() == 443) || (url.scheme() == u"http" && url.port() == 80))
        url.setPort(-1);
    return url;
}

QUrl AppConfig::appUri(const QString &path, const QMap<QString, QString> &query) const
{
    QUrl url = webOrigin;
    const auto mark = path.indexOf(u'?');
    url.setPath(mark < 0 ? path : path.left(mark));
    if (mark >= 0) {
        url.setQuery(path.mid(mark + 1), QUrl::TolerantMode);
    } else if (!query.isEmpty()) {
        QUrlQuery q;
        for (auto it = query.begin(); it != query.end(); ++it)
            q.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(it.key())),
                           QString::fromLatin1(QUrl::toPercentEncoding(it.value())));
        url.setQuery(q);
    }
    return url;
}

QUrl AppConfig::siteUri(const QString &path) const
{
    QUrl url = siteOrigin;
    url.setPath(path);
    return url;
}

QString AppConfig::webOriginText() const
{
    return webOrigin.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                              | QUrl::StripTrailingSlash);
}
