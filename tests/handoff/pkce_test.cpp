#include "handoff/pkce.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {
TEST(Pkce, GeneratedPairsAreUnpaddedBase64UrlOfTheRightLengths)
{
    const QRegularExpression base64Url(QStringLiteral("^[A-Za-z0-9_-]+$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const auto pkce = Pkce::generate();
        EXPECT_EQ(pkce.verifier.size(), 22);
        EXPECT_EQ(pkce.challenge.size(), 43);
        EXPECT_TRUE(base64Url.match(pkce.verifier).hasMatch()) << pkce.verifier.toStdString();
        EXPECT_TRUE(base64Url.match(pkce.challenge).hasMatch()) << pkce.challenge.toStdString();
        EXPECT_EQ(pkce.challenge, Pkce::challengeFor(pkce.verifier));
        seen.insert(pkce.verifier);
    }
    EXPECT_EQ(seen.size(), 200) << "verifiers must not repeat";
}

TEST(Pkce, ChallengeIsTheS256TransformOfTheVerifier)
{
    // The example pair of RFC 7636, appendix B.
    EXPECT_EQ(Pkce::challengeFor(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}
} // namespace
