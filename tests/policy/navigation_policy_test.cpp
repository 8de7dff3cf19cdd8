#include "policy/navigation_policy.h"

#include <gtest/gtest.h>

namespace {
using Route = NavigationPolicy::Route;

const NavigationPolicy policy(QUrl(QStringLiteral("https://app.olva.ai")));

struct UrlCase {
    const char *name;
    const char *url;
    bool appOrigin;
    bool olvaOrigin;
    bool inApp;
    Route route;
    Route newWindow;
    bool subFrame;
};

const UrlCase urlCases[] = {
    // name, url, app origin, Olva origin, in-app, route, new-window route, allowed in a frame
    { "AppOrigin", "https://app.olva.ai/home", true, true, true, Route::LoadInApp, Route::LoadInApp, true },
    { "AppOriginWithDefaultPortWrittenOut", "https://app.olva.ai:443/home", true, true, true, Route::LoadInApp, Route::LoadInApp, true },
    { "AppHostOnAnotherPort", "https://app.olva.ai:8443/home", false, true, true, Route::LoadInApp, Route::LoadInApp, true },
    { "UpperCaseHost", "https://APP.Olva.AI/x", true, true, true, Route::LoadInApp, Route::LoadInApp, true },
    { "SiteDomainBare", "https://olva.ai/pricing", false, true, true, Route::LoadInApp, Route::LoadInApp, true },
    { "SiteDomainWww", "https://www.olva.ai/", false, true, true, Route::LoadInApp, Route::LoadInApp, true },
    { "SiteDomainDocsPrefix", "https://docs.olva.ai/", false, false, false, Route::OpenExternally, Route::OpenExternally, true },
    { "SiteDomainOverHttp", "http://olva.ai/", false, false, false, Route::OpenExternally, Route::OpenExternally, true },
    { "AppOriginOverHttp", "http://app.olva.ai/home", false, false, false, Route::OpenExternally, Route::OpenExternally, true },
    { "LookAlikeSuffix", "https://olva.ai.evil.com/", false, false, false, Route::OpenExternally, Route::OpenExternally, true },
    { "LookAlikePrefix", "https://evilolva.ai/", false, false, false, Route::OpenExternally, Route::OpenExternally, true },
    { "AboutBlank", "about:blank", false, false, true, Route::LoadInApp, Route::Drop, true },
    { "DataUrl", "data:text/html,<p>hi</p>", false, false, true, Route::LoadInApp, Route::Drop, true },
    { "BlobUrl", "blob:https://app.olva.ai/7d1c2a", false, false, true, Route::LoadInApp, Route::Drop, true },
    { "PaymentCheckout", "https://checkout.razorpay.com/v1/checkout.js", false, false, true, Route::LoadInApp, Route::LoadInApp, true },
    { "PaymentApi", "https://api.razorpay.com/v1/payments", false, false, true, Route::LoadInApp, Route::LoadInApp, true },
    { "PaymentOtherHost", "https://dashboard.razorpay.com/", false, false, false, Route::OpenExternally, Route::OpenExternally, true },
    { "PaymentOverHttp", "http://checkout.razorpay.com/", false, false, false, Route::OpenExternally, Route::OpenExternally, true },
    { "GoogleSignIn", "https://accounts.google.com/o/oauth2/v2/auth?client_id=x", false, false, false, Route::StartBrowserSignIn, Route::StartBrowserSignIn, true },
    { "YouTubeAccounts", "https://accounts.youtube.com/accounts/SetSID", false, false, false, Route::StartBrowserSignIn, Route::StartBrowserSignIn, true },
    { "MicrosoftSignIn", "https://login.microsoftonline.com/common/oauth2", false, false, false, Route::StartBrowserSignIn, Route::StartBrowserSignIn, true },
    { "GoogleSignInOverHttp", "http://accounts.google.com/", false, false, false, Route::OpenExternally, Route::OpenExternally, true },
    { "OtherGoogleHost", "https://mail.google.com/", false, false, false, Route::OpenExternally, Route::OpenExternally, true },
    { "Mailto", "mailto:team@olva.ai", false, false, false, Route::OpenExternally, Route::OpenExternally, false },
    { "Tel", "tel:+15551234567", false, false, false, Route::OpenExternally, Route::OpenExternally, false },
    { "Ftp", "ftp://files.example.com/a", false, false, false, Route::Drop, Route::Drop, false },
    { "File", "file:///etc/passwd", false, false, false, Route::Drop, Route::Drop, false },
    { "JavaScript", "javascript:alert(1)", false, false, false, Route::Drop, Route::Drop, false },
    { "CustomScheme", "olva://auth/callback?code=x", false, false, false, Route::Drop, Route::Drop, false },
    { "SteamLink", "steam://run/570", false, false, false, Route::Drop, Route::Drop, false },
    { "NoScheme", "app.olva.ai/home", false, false, false, Route::Drop, Route::Drop, false },
    { "Empty", "", false, false, false, Route::Drop, Route::Drop, false },
};

void PrintTo(const UrlCase &c, std::ostream *os)
{
    *os << c.url;
}

class UrlPredicates : public testing::TestWithParam<UrlCase> { };

TEST_P(UrlPredicates, ClassifyAndRoute)
{
    const auto &c = GetParam();
    const QString url = QString::fromUtf8(c.url);
    EXPECT_EQ(policy.isAppOrigin(url), c.appOrigin);
    EXPECT_EQ(policy.isOlvaOrigin(url), c.olvaOrigin);
    EXPECT_EQ(policy.isInApp(url), c.inApp);
    EXPECT_EQ(policy.route(url), c.route);
    EXPECT_EQ(policy.route(QUrl(url)), c.route);
    EXPECT_EQ(policy.routeNewWindow(QUrl(url)), c.newWindow);
    EXPECT_EQ(NavigationPolicy::subFrameAllowed(QUrl(url)), c.subFrame);
}

INSTANTIATE_TEST_SUITE_P(NavigationPolicy, UrlPredicates, testing::ValuesIn(urlCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NavigationPolicy, LoopbackWebOriginComparesSchemeHostAndPort)
{
    const NavigationPolicy local(QUrl(QStringLiteral("http://127.0.0.1:8787")));
    EXPECT_TRUE(local.isAppOrigin(QStringLiteral("http://127.0.0.1:8787/home")));
    EXPECT_TRUE(local.isInApp(QStringLiteral("http://127.0.0.1:8787/home")));
    EXPECT_FALSE(local.isAppOrigin(QStringLiteral("http://127.0.0.1:8788/home")));
    EXPECT_FALSE(local.isAppOrigin(QStringLiteral("http://localhost:8787/home")));
    EXPECT_FALSE(local.isAppOrigin(QStringLiteral("https://127.0.0.1:8787/home")));
}

TEST(NavigationPolicy, PermissionFollowsBothTheAskingFrameAndThePage)
{
    struct Case {
        const char *name;
        const char *requestingOrigin;
        const char *viewUrl;
        bool allowed;
    };
    const Case cases[] = {
        { "web app", "https://app.olva.ai", "https://app.olva.ai/meetings", true },
        { "site page", "https://www.olva.ai", "https://www.olva.ai/demo", true },
        { "payment checkout page", "https://checkout.razorpay.com", "https://checkout.razorpay.com/pay", false },
        { "foreign frame in the web app", "https://widget.example.com", "https://app.olva.ai/home", false },
        { "web app frame in a foreign page", "https://app.olva.ai", "https://checkout.razorpay.com/pay", false },
        { "unknown view url", "https://app.olva.ai", "", false },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(
            policy.permissionAllowed(QUrl(QString::fromUtf8(c.requestingOrigin)), QUrl(QString::fromUtf8(c.viewUrl))),
            c.allowed)
            << c.name;
    }
}

TEST(NavigationPolicy, HandoffCallbackNeedsItsExactShapeAndACode)
{
    struct Case {
        const char *url;
        bool callback;
    };
    const Case cases[] = {
        { "olva://auth/callback?code=abc", true },
        { "olva://auth/callback?state=1&code=abc", true },
        { "olva://auth/callback?code=", false },
        { "olva://auth/callback", false },
        { "olva://auth/other?code=abc", false },
        { "olva://evil/callback?code=abc", false },
        { "https://auth/callback?code=abc", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(NavigationPolicy::isHandoffCallback(QUrl(QString::fromUtf8(c.url))), c.callback) << c.url;
}

TEST(NavigationPolicy, BrowserWebsiteAcceptsOnlyPlainHttpAddresses)
{
    struct Case {
        const char *text;
        const char *expected; // nullptr: rejected
    };
    const Case cases[] = {
        { "  https://example.com/docs  ", "https://example.com/docs" },
        { "http://localhost:3000", "http://localhost:3000" },
        { "https://user@example.com/", nullptr },
        { "https://user:secret@example.com/", nullptr },
        { "https:///path-only", nullptr },
        { "ftp://example.com/", nullptr },
        { "javascript:alert(1)", nullptr },
        { "example.com", nullptr },
    };
    for (const auto &c : cases) {
        const auto website = NavigationPolicy::browserWebsite(QString::fromUtf8(c.text));
        if (c.expected)
            EXPECT_EQ(website, QUrl(QString::fromUtf8(c.expected))) << c.text;
        else
            EXPECT_FALSE(website) << c.text;
    }
}
} // namespace
