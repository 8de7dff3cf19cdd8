#include "copilot/screen_context_tracker.h"
#include "copilot/secret_redaction.h"

#include <gtest/gtest.h>

namespace {
QString s(const char *text)
{
    return QString::fromUtf8(text);
}
QString repeat(const char *unit, int times)
{
    return s(unit).repeated(times);
}

TEST(RedactSecrets, EachPatternWithItsNearMiss)
{
    const struct {
        const char *name;
        QString input;
        QString expected;
    } cases[] = {
        { "live secret key", s("key sk_live_") + repeat("a1", 12) + s(" end"), s("key [redacted] end") },
        { "project key", s("sk-proj-") + repeat("Ab9", 8), s("[redacted]") },
        { "restricted key without tag", s("rk_") + repeat("z", 16), s("[redacted]") },
        { "key body too short", s("sk_live_") + repeat("a", 15), s("sk_live_") + repeat("a", 15) },
        { "key inside a word", s("task_") + repeat("a", 20), s("task_") + repeat("a", 20) },
        { "access key id", s("id=AKIA") + repeat("AB12", 4) + s(";"), s("id=[redacted];") },
        { "access key id one short", s("AKIA") + repeat("A", 15), s("AKIA") + repeat("A", 15) },
        { "access key id lowercase", s("AKIA") + repeat("a", 16), s("AKIA") + repeat("a", 16) },
        { "github token", s("ghp_") + repeat("x", 36), s("[redacted]") },
        { "github refresh token", s("(ghr_") + repeat("9", 30) + s(")"), s("([redacted])") },
        { "github unknown type", s("ghx_") + repeat("x", 36), s("ghx_") + repeat("x", 36) },
        { "slack bot token", s("xoxb-1234-abcd-EF"), s("[redacted]") },
        { "slack too short", s("xoxb-12345"), s("xoxb-12345") },
        { "google key", s("AIza") + repeat("Sy_-", 8) + s("abc"), s("[redacted]") },
        { "google key one short", s("AIza") + repeat("S", 34), s("AIza") + repeat("S", 34) },
        { "web token", s("Bearer eyJhbGciOiJIUzI1.eyJzdWIiOiIx.SflKxwRJSMeK"), s("Bearer [redacted]") },
        { "web token short part", s("eyJhbGciOiJIUzI1.eyJzdWI.SflKxwRJSMeK"),
            s("eyJhbGciOiJIUzI1.eyJzdWI.SflKxwRJSMeK") },
        { "private key block", s("a\n-----BEGIN RSA PRIVATE KEY-----\nMIIE\nabc\n-----END RSA PRIVATE KEY-----\nb"),
            s("a\n[redacted]\nb") },
        { "private key cut off", s("a\n-----BEGIN PRIVATE KEY-----\nMIIE\nabc"), s("a\n[redacted]") },
        { "public key block", s("-----BEGIN PUBLIC KEY-----\nMIIB\n-----END PUBLIC KEY-----"),
            s("-----BEGIN PUBLIC KEY-----\nMIIB\n-----END PUBLIC KEY-----") },
        { "two key blocks stay apart",
            s("-----BEGIN EC PRIVATE KEY-----\nx\n-----END EC PRIVATE KEY-----\nkeep\n-----BEGIN PRIVATE KEY-----\ny\n"
              "-----END PRIVATE KEY-----"),
            s("[redacted]\nkeep\n[redacted]") },
        { "card number", s("card 4111 1111 1111 1111 ok"), s("card [redacted] ok") },
        { "card with hyphens", s("4111-1111-1111-1111"), s("[redacted]") },
        { "twelve digits", s("call 123456789012 now"), s("call 123456789012 now") },
        { "labelled password", s("password: hunter22"), s("password: [redacted]") },
        { "api_key with spaces", s("api_key = abcdefgh"), s("api_key = [redacted]") },
        { "quoted token keeps its closing quote", s("TOKEN=\"abcd1234\""), s("TOKEN=[redacted]\"") },
        { "Api-Key any case", s("Api-Key:'zzzz'"), s("Api-Key:[redacted]'") },
        { "quoted short value", s("token = \"ab\""), s("token = \"ab\"") },
        { "label without separator", s("password hunter22"), s("password hunter22") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(redactSecrets(c.input), c.expected) << c.name;
}

TEST(LooksLikeError, MatchesAndNearMisses)
{
    const struct {
        const char *text;
        bool error;
    } cases[] = {
        { "Traceback (most recent call last):\n  File x", true },
        { "TypeError: x is undefined", true },
        { "ValueException: bad", true },
        { "thread 'main' panicked at src/main.rs", true },
        { "Segmentation fault (core dumped)", true },
        { "3 failed, 10 passed tests", true },
        { "NPM ERR! code E404", true },
        { "fatal: not a git repository", true },
        { "undefined reference to `main'", true },
        { "Error: Cannot find module 'x'", true },
        { "Process finished with exit code 2", true },
        { "exit code 0", false },
        { "errors were handled", false },
        { "the test failed", false },
        { "no problems", false },
        { "ErrorHandler: ready", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(looksLikeError(s(c.text)), c.error) << c.text;
}

TEST(ScreenText, RedactedBeforeTheCut)
{
    // A key that straddles the cut would lose its prefix and escape every pattern.
    const auto key = s("sk_live_") + repeat("k", 30);
    const auto text = key + s(" ") + repeat("x", 3980);
    EXPECT_EQ(ScreenContextTracker::sendableText(text, true), s("[redacted] ") + repeat("x", 3980));
    const auto unredacted = ScreenContextTracker::sendableText(text, false);
    EXPECT_EQ(unredacted.size(), ScreenContextTracker::kMaxText);
    EXPECT_TRUE(unredacted.startsWith(repeat("k", 19) + s(" ")));
}
} // namespace
