#include "handoff/browser_sign_in.h"
#include "policy/navigation_policy.h"

#include "config/preferences_store.h"
#include "handoff/handoff_store.h"
#include "handoff/pkce.h"
#include "support/test_env.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {
constexpr qint64 kStart = 1765000000000;
constexpr qint64 kMinute = 60000;
const QUrl kWebOrigin(QStringLiteral("https://app.example.test:8443"));

QString queryValue(const QUrl &url, const QString &key)
{
    return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}

QUrl callbackLink(const QString &code)
{
    QUrl link(QStringLiteral("olva://auth/callback"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("code"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
    link.setQuery(query);
    return link;
}

class BrowserSignInTest : public ::testing::Test {
protected:
    TempHome home;
    PreferencesStore preferences{home.preferencesPath()};
    qint64 now = kStart;
    HandoffStore store{preferences, [this] { return now; }};
    BrowserSignIn signIn{AppConfig::forTests(kWebOrigin), store};
};

TEST_F(BrowserSignInTest, StartUrlCarriesTheChallengeOfTheKeptVerifier)
{
    const auto url = signIn.start();
    EXPECT_EQ(url.adjusted(QUrl::RemoveQuery), QUrl(QStringLiteral("https://app.example.test:8443/api/app-auth/start")));
    EXPECT_EQ(queryValue(url, QStringLiteral("redirect_uri")), QStringLiteral("olva://auth"));
    const auto verifier = store.take();
    ASSERT_TRUE(verifier);
    EXPECT_EQ(queryValue(url, QStringLiteral("challenge")), Pkce::challengeFor(*verifier));
    EXPECT_FALSE(url.toString().contains(*verifier)) << "only the challenge leaves the computer";
}

TEST_F(BrowserSignInTest, CallbackLoadsTheExchangeOrTheFailurePage)
{
    struct Case {
        const char *name;
        bool started;
        qint64 age;
        bool exchanges;
    };
    const Case cases[] = {
        // "Cancel" only hides the notice; the pending verifier stays for a late callback.
        {"within ten minutes, also after Cancel", true, 9 * kMinute, true},
        {"after eleven minutes", true, 11 * kMinute, false},
        {"without a start", false, 0, false},
    };
    for (const auto &c : cases) {
        now = kStart;
        const auto started = c.started ? signIn.start() : QUrl();
        now = kStart + c.age;
        const auto url = signIn.urlForCallback(callbackLink(QStringLiteral("one-time")));
        ASSERT_TRUE(url) << c.name;
        if (c.exchanges) {
            EXPECT_EQ(url->path(), QStringLiteral("/api/app-auth/exchange")) << c.name;
            EXPECT_EQ(queryValue(*url, QStringLiteral("code")), QStringLiteral("one-time")) << c.name;
            EXPECT_EQ(Pkce::challengeFor(queryValue(*url, QStringLiteral("verifier"))),
                      queryValue(started, QStringLiteral("challenge"))) << c.name;
        } else {
            EXPECT_EQ(*url, QUrl(QStringLiteral("https://app.example.test:8443/login?error=AppHandoff"))) << c.name;
        }
    }
}

TEST_F(BrowserSignInTest, OnlyTheLatestStartCanSucceed)
{
    signIn.start();
    const auto second = signIn.start();
    const auto first = signIn.urlForCallback(callbackLink(QStringLiteral("code-of-the-first")));
    ASSERT_TRUE(first);
    EXPECT_EQ(Pkce::challengeFor(queryValue(*first, QStringLiteral("verifier"))),
              queryValue(second, QStringLiteral("challenge")));
    const auto again = signIn.urlForCallback(callbackLink(QStringLiteral("code-of-the-second")));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->path(), QStringLiteral("/login")) << "the verifier was used up";
}

TEST_F(BrowserSignInTest, CodeIsEncodedIntoTheExchangeUrl)
{
    const auto code = QStringLiteral("a+b c&verifier=x%2F/é#");
    signIn.start();
    const auto url = signIn.urlForCallback(callbackLink(code));
    ASSERT_TRUE(url);
    EXPECT_EQ(queryValue(*url, QStringLiteral("code")), code);
    EXPECT_EQ(QUrlQuery(*url).allQueryItemValues(QStringLiteral("verifier")).size(), 1);
    EXPECT_TRUE(url->toEncoded().contains("a%2Bb")) << "a bare + would read as a space";
}

TEST_F(BrowserSignInTest, OtherLinksAreIgnoredAndKeepThePendingSignIn)
{
    struct Case {
        const char *name;
        const char *link;
        bool callback;
    };
    const Case cases[] = {
        {"callback", "olva://auth/callback?code=abc", true},
        {"scheme and host in capitals", "OLVA://AUTH/callback?code=abc", true},
        {"other host", "olva://login/callback?code=abc", false},
        {"other path", "olva://auth/callback/more?code=abc", false},
        {"no path", "olva://auth?code=abc", false},
        {"empty code", "olva://auth/callback?code=", false},
        {"no code", "olva://auth/callback?state=abc", false},
        {"web link", "https://auth/callback?code=abc", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NavigationPolicy::isHandoffCallback(QUrl(QString::fromUtf8(c.link))), c.callback) << c.name;

    signIn.start();
    EXPECT_FALSE(signIn.urlForCallback(QUrl(QStringLiteral("olva://auth/callback?code="))));
    EXPECT_FALSE(signIn.urlForCallback(QUrl(QStringLiteral("olva://auth/other?code=abc"))));
    const auto url = signIn.urlForCallback(QUrl(QStringLiteral("olva://auth/callback?code=abc")));
    ASSERT_TRUE(url);
    EXPECT_EQ(url->path(), QStringLiteral("/api/app-auth/exchange"));
}
} // namespace
