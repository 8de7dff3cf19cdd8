#include "handoff/handoff_store.h"

#include "config/preferences_store.h"
#include "handoff/pkce.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <optional>

namespace {
constexpr qint64 kStart = 1765000000000;
constexpr qint64 kMinute = 60000;
const QString kVerifierKey = QStringLiteral("olva.handoff.verifier");
const QString kStartedKey = QStringLiteral("olva.handoff.started");

class HandoffStoreTest : public ::testing::Test {
protected:
    TempHome home;
    PreferencesStore preferences{home.preferencesPath()};
    qint64 now = kStart;
    HandoffStore store{preferences, [this] { return now; }};
};

TEST_F(HandoffStoreTest, AcceptsAVerifierUpToTenMinutesOld)
{
    struct Case {
        const char *name;
        qint64 age;
        bool accepted;
    };
    const Case cases[] = {
        {"nine minutes", 9 * kMinute, true},
        {"exactly the limit", 600000, true},
        {"one millisecond past the limit", 600001, false},
        {"eleven minutes", 11 * kMinute, false},
    };
    for (const auto &c : cases) {
        now = kStart;
        const auto pkce = Pkce::generate();
        store.save(pkce);
        now = kStart + c.age;
        EXPECT_EQ(store.take(), c.accepted ? std::optional(pkce.verifier) : std::nullopt) << c.name;
    }
}

TEST_F(HandoffStoreTest, TakeRemovesBothKeysWhetherOrNotTheVerifierIsValid)
{
    for (const qint64 age : {kMinute, 11 * kMinute}) {
        now = kStart;
        store.save(Pkce::generate());
        now = kStart + age;
        store.take();
        EXPECT_FALSE(preferences.contains(kVerifierKey));
        EXPECT_FALSE(preferences.contains(kStartedKey));
        EXPECT_EQ(store.take(), std::nullopt) << "a verifier is used at most once";
    }
}

TEST_F(HandoffStoreTest, AMissingStartTimeCountsAsTheEpoch)
{
    preferences.setString(kVerifierKey, QStringLiteral("left-without-a-start"));
    EXPECT_EQ(store.take(), std::nullopt);
    EXPECT_FALSE(preferences.contains(kVerifierKey));
}

TEST_F(HandoffStoreTest, ALaterStartReplacesTheEarlierVerifier)
{
    const auto first = Pkce::generate();
    const auto second = Pkce::generate();
    store.save(first);
    store.save(second);
    EXPECT_EQ(store.take(), second.verifier);
}

TEST_F(HandoffStoreTest, SaveReachesDiskBeforeReturning)
{
    const auto pkce = Pkce::generate();
    ASSERT_TRUE(store.save(pkce));
    // A cold start by the callback link reads the file while this run is still alive.
    PreferencesStore reread(home.preferencesPath());
    HandoffStore coldStart(reread, [this] { return now + kMinute; });
    EXPECT_EQ(coldStart.take(), pkce.verifier);
}
} // namespace
