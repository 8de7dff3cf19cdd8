// The stand-in platform's account API and sign-in handoff, over HTTP against the process.
#include "e2e/devplatform_process.h"
#include "support/wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {
// RFC 7636 appendix B.
const QString kVerifier = QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
const QString kChallenge = QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
const QByteArray kHandoffFailed = QByteArrayLiteral("/login?error=AppHandoff");

struct Reply {
    int status = 0;
    QByteArray body;
    QByteArray location;
    QByteArray setCookie;

    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

class DevplatformApi : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_platform.started()); }

    Reply get(const QString &pathAndQuery, const QUrl &origin = {})
    {
        QNetworkRequest request((origin.isEmpty() ? m_platform.origin() : origin).resolved(QUrl(pathAndQuery)));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        return finish(m_network.get(request));
    }

    Reply postForm(const QString &path, const QByteArray &form)
    {
        QNetworkRequest request(m_platform.origin().resolved(QUrl(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        return finish(m_network.post(request, form));
    }

    // The one-time code of the callback link that the start page redirects to.
    QString startHandoff(const QString &challenge = kChallenge)
    {
        const auto reply = get(QStringLiteral("/api/app-auth/start?redirect_uri=olva%3A%2F%2Fauth&challenge=") + challenge);
        const QUrl callback(QString::fromUtf8(reply.location));
        EXPECT_EQ(reply.status, 302);
        EXPECT_EQ(callback.toString(QUrl::RemoveQuery), u"olva://auth/callback");
        return QUrlQuery(callback).queryItemValue(QStringLiteral("code"));
    }

    Reply exchange(const QString &code, const QString &verifier)
    {
        return get(QStringLiteral("/api/app-auth/exchange?code=%1&verifier=%2").arg(code, verifier));
    }

    DevplatformProcess m_platform;
    QNetworkAccessManager m_network;

private:
    static Reply finish(QNetworkReply *started)
    {
        std::unique_ptr<QNetworkReply> reply(started);
        waitUntil([&] { return reply->isFinished(); }, 10000);
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                reply->rawHeader("Location"), reply->rawHeader("Set-Cookie")};
    }
};

TEST_F(DevplatformApi, AccountEndpointsAnswerOnlyASignedInBrowser)
{
    const QStringList paths{QStringLiteral("/api/auth/me"), QStringLiteral("/api/org/active"),
                            QStringLiteral("/api/config"), QStringLiteral("/api/agents")};
    for (const auto &path : paths)
        EXPECT_EQ(get(path).status, 401) << path.toStdString();

    EXPECT_EQ(get(QStringLiteral("/api/dev/sign-in?user=ada")).status, 303);
    for (const auto &path : paths)
        EXPECT_EQ(get(path).status, 200) << path.toStdString();
    const auto user = get(QStringLiteral("/api/auth/me")).json().value(u"user").toObject();
    EXPECT_EQ(user.value(u"id").toInt(-1), 1);
    EXPECT_TRUE(user.value(u"id").isDouble());
    EXPECT_EQ(user.value(u"name").toString(), u"Ada Lovelace");
    EXPECT_EQ(get(QStringLiteral("/api/org/active")).json().value(u"org_id").toString(), u"org_dev");
    const auto config = get(QStringLiteral("/api/config")).json();
    EXPECT_EQ(config.value(u"wsUrl").toString(), QStringLiteral("ws://127.0.0.1:%1/ws").arg(m_platform.gatewayOrigin().port()));
    EXPECT_FALSE(config.value(u"authToken").toString().isEmpty());
}

TEST_F(DevplatformApi, PersonalWorkspaceHasNoOrg)
{
    const auto signIn = postForm(QStringLiteral("/api/dev/sign-in"), "user=solo&next=%2Flab");
    EXPECT_EQ(signIn.status, 303);
    EXPECT_EQ(signIn.location, "/lab");
    const auto org = get(QStringLiteral("/api/org/active")).json();
    EXPECT_TRUE(org.contains(u"org_id"));
    EXPECT_TRUE(org.value(u"org_id").isNull());
    EXPECT_TRUE(m_platform.requests().contains(u"POST /api/dev/sign-in"));
}

TEST_F(DevplatformApi, SignInGoesOnlyToLocalPaths)
{
    struct Case {
        const char *name;
        QString next;
        QByteArray expected;
    };
    const Case cases[] = {
        {"local path with query", QStringLiteral("%2Fworkers%2Fteam%3Fperson%3Da"), "/workers/team?person=a"},
        {"other host", QStringLiteral("https%3A%2F%2Fexample.com%2F"), "/home"},
        {"scheme-relative host", QStringLiteral("%2F%2Fexample.com%2F"), "/home"},
        {"backslash host", QStringLiteral("%2F%5Cexample.com"), "/home"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(get(QStringLiteral("/api/dev/sign-in?user=grace&next=") + c.next).location, c.expected) << c.name;
}

TEST_F(DevplatformApi, AgentsArePagedByLimitAndOffset)
{
    get(QStringLiteral("/api/dev/sign-in?user=ada"));
    QStringList ids;
    QList<qsizetype> pageSizes;
    for (int offset = 0; offset < 100;) {
        const auto page = get(QStringLiteral("/api/agents?limit=3&offset=%1").arg(offset)).json();
        EXPECT_EQ(page.value(u"total").toInt(), 7);
        const auto agents = page.value(u"agents").toArray();
        pageSizes.append(agents.size());
        for (const auto &agent : agents) {
            ids.append(agent.toObject().value(u"id").toString());
            EXPECT_FALSE(agent.toObject().value(u"name").toString().isEmpty());
        }
        if (agents.isEmpty())
            break;
        offset += int(agents.size());
    }
    EXPECT_EQ(pageSizes, (QList<qsizetype>{3, 3, 1, 0}));
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), 7);
}

TEST_F(DevplatformApi, HandoffWithTheRightVerifierSignsInAndGoesHome)
{
    const auto reply = exchange(startHandoff(kChallenge), kVerifier);

    EXPECT_EQ(reply.status, 302);
    EXPECT_EQ(reply.location, "/home");
    EXPECT_TRUE(reply.setCookie.startsWith("olva_session=")) << reply.setCookie.toStdString();
    EXPECT_TRUE(reply.setCookie.contains("HttpOnly"));
    EXPECT_TRUE(reply.setCookie.contains("SameSite=Lax"));
    EXPECT_EQ(get(QStringLiteral("/api/auth/me")).status, 200);
}

TEST_F(DevplatformApi, HandoffFailsToTheLoginPage)
{
    struct Case {
        const char *name;
        bool spendFirst;
        QString verifier;
        QString code;
    };
    const Case cases[] = {
        {"wrong verifier", false, kVerifier.left(42) + u'A', {}},
        {"reused code", true, kVerifier, {}},
        {"unknown code", false, kVerifier, QStringLiteral("no-such-code")},
        {"no verifier", false, QString(), {}},
    };
    for (const auto &c : cases) {
        const auto code = c.code.isEmpty() ? startHandoff() : c.code;
        if (c.spendFirst) {
            EXPECT_EQ(exchange(code, kVerifier).location, "/home") << c.name;
        }
        m_network.setCookieJar(new QNetworkCookieJar(&m_network));

        const auto reply = exchange(code, c.verifier);
        EXPECT_EQ(reply.status, 302) << c.name;
        EXPECT_EQ(reply.location, kHandoffFailed) << c.name;
        EXPECT_TRUE(reply.setCookie.isEmpty()) << c.name;
        EXPECT_EQ(get(QStringLiteral("/api/auth/me")).status, 401) << c.name;
    }
}

TEST_F(DevplatformApi, HandoffCodeIsSpentByAWrongVerifier)
{
    const auto code = startHandoff();
    EXPECT_EQ(exchange(code, QStringLiteral("guess")).location, kHandoffFailed);
    EXPECT_EQ(exchange(code, kVerifier).location, kHandoffFailed);
}

TEST_F(DevplatformApi, HandoffStartRefusesOtherCallbacksAndMalformedChallenges)
{
    struct Case {
        const char *name;
        QString query;
    };
    const Case cases[] = {
        {"web redirect", QStringLiteral("redirect_uri=https%3A%2F%2Fexample.com&challenge=") + kChallenge},
        {"no redirect", QStringLiteral("challenge=") + kChallenge},
        {"short challenge", QStringLiteral("redirect_uri=olva%3A%2F%2Fauth&challenge=") + kChallenge.left(42)},
        {"padded challenge", QStringLiteral("redirect_uri=olva%3A%2F%2Fauth&challenge=") + kChallenge + u'='},
    };
    for (const auto &c : cases) {
        const auto reply = get(QStringLiteral("/api/app-auth/start?") + c.query);
        EXPECT_EQ(reply.status, 400) << c.name;
        EXPECT_TRUE(reply.location.isEmpty()) << c.name;
    }
}

TEST_F(DevplatformApi, RequestLogShowsPathsButNeverCodesOrVerifiers)
{
    const auto code = startHandoff();
    exchange(code, kVerifier);

    const auto lines = m_platform.requests();
    EXPECT_TRUE(lines.contains(u"GET /api/app-auth/start"));
    EXPECT_TRUE(lines.contains(u"GET /api/app-auth/exchange"));
    for (const auto &line : lines) {
        EXPECT_FALSE(line.contains(code)) << line.toStdString();
        EXPECT_FALSE(line.contains(kVerifier)) << line.toStdString();
    }
}

TEST_F(DevplatformApi, SecondOriginServesOnlyItsForeignPages)
{
    ASSERT_NE(m_platform.secondOrigin().port(), m_platform.origin().port());
    EXPECT_EQ(get(QStringLiteral("/foreign"), m_platform.secondOrigin()).status, 200);
    EXPECT_EQ(get(QStringLiteral("/api/auth/me"), m_platform.secondOrigin()).status, 404);
    EXPECT_TRUE(m_platform.waitForRequest(QStringLiteral("second GET /foreign"), 5000));
}
} // namespace
