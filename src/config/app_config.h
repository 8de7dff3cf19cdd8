#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

// The three constants of the build (web app origin, site origin, app identifier) and
// the version. Developer builds let OLVA_WEB_ORIGIN / OLVA_SITE_ORIGIN in the
// environment point the client at a local server.
class AppConfig final {
public:
    static const AppConfig &instance();
    static AppConfig fromBuild();
    static AppConfig forTests(const QUrl &webOrigin, const QUrl &siteOrigin = QUrl(QStringLiteral("https://olva.ai")));

    QUrl webOrigin;   // scheme://host[:port], no path
    QUrl siteOrigin;
    QString appId;
    QString version;

    // The web app origin with `path` ("?" in it starts an already encoded query) or
    // with `query` encoded when non-empty.
    QUrl appUri(const QString &path, const QMap<QString, QString> &query = {}) const;
    QUrl siteUri(const QString &path) const;
    // "scheme://host[:port]" as a page's location.origin writes it.
    QString webOriginText() const;

    static void overrideForTests(const AppConfig &config);

private:
    static QUrl originOf(const QString &text);
};
