#include "policy/navigation_policy.h"

#include <QList>
#include <QStringList>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {
QList<QRegularExpression> hostPatterns(std::initializer_list<const char *> patterns)
{
    QList<QRegularExpression> list;
    for (const char *pattern : patterns)
        list.append(QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern))));
    return list;
}

const QList<QRegularExpression> &olvaHosts()
{
    static const auto list = hostPatterns({ R"((?:app\.|www\.)?olva\.ai)" });
    return list;
}

const QList<QRegularExpression> &signInHosts()
{
    static const auto list = hostPatterns({
        R"(accounts\.google\.com)",
        R"(accounts\.youtube\.com)",
        R"(login\.microsoftonline\.com)",
    });
    return list;
}

const QList<QRegularExpression> &inAppThirdParty()
{
    static const auto list = hostPatterns({ R"((?:api|checkout)\.razorpay\.com)" });
    return list;
}

// The ASCII (punycode) form, so a look-alike Unicode host never matches a pattern.
QString hostOf(const QUrl &url)
{
    return url.host(QUrl::FullyEncoded);
}

bool hostMatches(const QUrl &url, const QList<QRegularExpression> &patterns)
{
    const QString host = hostOf(url);
    if (host.isEmpty())
        return false;
    for (const auto &pattern : patterns) {
        if (pattern.match(host).hasMatch())
            return true;
    }
    return false;
}

int effectivePort(const QUrl &url)
{
    if (url.scheme() == u"https")
        return url.port(443);
    if (url.scheme() == u"http")
        return url.port(80);
    return url.port();
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && hostOf(a) == hostOf(b) && effectivePort(a) == effectivePort(b);
}

bool isHttps(const QUrl &url)
{
    return url.scheme() == u"https";
}
} // namespace

NavigationPolicy::NavigationPolicy(QUrl webOrigin)
    : m_webOrigin(std::move(webOrigin))
{
}

std::optional<QUrl> NavigationPolicy::parse(const QString &text)
{
    return parse(QUrl(text));
}

std::optional<QUrl> NavigationPolicy::parse(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

bool NavigationPolicy::isAppOrigin(const QString &url) const
{
    return isAppOrigin(QUrl(url));
}
bool NavigationPolicy::isOlvaOrigin(const QString &url) const
{
    return isOlvaOrigin(QUrl(url));
}
bool NavigationPolicy::isInApp(const QString &url) const
{
    return isInApp(QUrl(url));
}
bool NavigationPolicy::isExternalSignIn(const QString &url) const
{
    return isExternalSignIn(QUrl(url));
}
bool NavigationPolicy::isSafeExternal(const QString &url) const
{
    return isSafeExternal(QUrl(url));
}
NavigationPolicy::Route NavigationPolicy::route(const QString &url) const
{
    return route(QUrl(url));
}

bool NavigationPolicy::isAppOrigin(const QUrl &url) const
{
    const auto parsed = parse(url);
    return parsed && sameOrigin(*parsed, m_webOrigin);
}

bool NavigationPolicy::isOlvaOrigin(const QUrl &url) const
{
    const auto parsed = parse(url);
    return parsed && (sameOrigin(*parsed, m_webOrigin) || (isHttps(*parsed) && hostMatches(*parsed, olvaHosts())));
}

bool NavigationPolicy::isInApp(const QUrl &url) const
{
    const auto parsed = parse(url);
    if (!parsed)
        return false;
    const QString scheme = parsed->scheme();
    if (scheme == u"about" || scheme == u"data" || scheme == u"blob")
        return true;
    return isOlvaOrigin(*parsed) || (isHttps(*parsed) && hostMatches(*parsed, inAppThirdParty()));
}

bool NavigationPolicy::isExternalSignIn(const QUrl &url) const
{
    const auto parsed = parse(url);
    return parsed && isHttps(*parsed) && hostMatches(*parsed, signInHosts());
}

bool NavigationPolicy::isSafeExternal(const QUrl &url) const
{
    const auto parsed = parse(url);
    if (!parsed)
        return false;
    const QString scheme = parsed->scheme();
    return scheme == u"https" || scheme == u"http" || scheme == u"mailto" || scheme == u"tel";
}

NavigationPolicy::Route NavigationPolicy::route(const QUrl &url) const
{
    if (isInApp(url))
        return Route::LoadInApp;
    if (isExternalSignIn(url))
        return Route::StartBrowserSignIn;
    if (isSafeExternal(url))
        return Route::OpenExternally;
    return Route::Drop;
}

NavigationPolicy::Route NavigationPolicy::routeNewWindow(const QUrl &url) const
{
    const Route where = route(url);
    const bool web = url.scheme() == u"https" || url.scheme() == u"http";
    return where == Route::LoadInApp && !web ? Route::Drop : where;
}

bool NavigationPolicy::subFrameAllowed(const QUrl &url)
{
    const auto parsed = parse(url);
    if (!parsed)
        return false;
    static const QStringList allowed{QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("about"),
                                     QStringLiteral("data"), QStringLiteral("blob")};
    return allowed.contains(parsed->scheme());
}

bool NavigationPolicy::permissionAllowed(const QUrl &requestingOrigin, const QUrl &viewUrl) const
{
    return isOlvaOrigin(requestingOrigin) && isOlvaOrigin(viewUrl);
}

bool NavigationPolicy::isHandoffCallback(const QUrl &url)
{
    return url.scheme() == u"olva" && url.host() == u"auth" && url.path() == u"/callback"
        && !QUrlQuery(url).queryItemValue(QStringLiteral("code")).isEmpty();
}

std::optional<QUrl> NavigationPolicy::browserWebsite(const QString &text)
{
    const auto parsed = parse(text.trimmed());
    if (!parsed || (parsed->scheme() != u"http" && parsed->scheme() != u"https"))
        return std::nullopt;
    if (parsed->host().isEmpty() || !parsed->userInfo().isEmpty())
        return std::nullopt;
    return parsed;
}
