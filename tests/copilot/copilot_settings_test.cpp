#include "config/preferences_store.h"
#include "copilot/copilot_settings.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
using P = CopilotPermission;
using T = CopilotToggle;

const CopilotPermissions kAll { P::Microphone, P::Camera, P::ScreenRecording, P::Accessibility };

class CopilotSettingsTest : public ::testing::Test {
protected:
    void turnOn() { m_settings.set(T::Enabled, true); }
    QJsonObject policy(const char *key, QJsonValue value) { return { { QString::fromUtf8(key), value } }; }

    TempHome m_home;
    PreferencesStore m_store { m_home.preferencesPath() };
    CopilotSettings m_settings { m_store,
        CopilotSettings::commonDenylist() + QStringList { QStringLiteral("KeePassXC") } };
};

TEST_F(CopilotSettingsTest, FreshStoreIsOffAndBlocksEveryOtherRow)
{
    EXPECT_FALSE(m_settings.value(T::Enabled));
    EXPECT_EQ(m_settings.state(T::Enabled), ToggleState {});
    for (const auto &info : allToggles()) {
        if (info.toggle == T::Enabled)
            continue;
        EXPECT_EQ(m_settings.state(info.toggle).blockedBy, QStringLiteral("Turn on Olva Copilot first"))
            << info.key.toStdString();
    }
    const auto session = m_settings.sessionSettings();
    EXPECT_EQ(session.value("proactive"), true);
    EXPECT_EQ(session.value("proactiveLevel"), "balanced");
    EXPECT_EQ(session.value("mode"), "auto");
    EXPECT_EQ(session.value("interviewLive"), false);
    EXPECT_EQ(session.size(), 9);
}

TEST_F(CopilotSettingsTest, DefaultsAndKeysFollowTheTable)
{
    const struct {
        T toggle;
        const char *key;
        bool defaultValue;
    } cases[] = {
        { T::Enabled, "enabled", false },
        { T::KeepPill, "keepPill", true },
        { T::Mic, "mic", true },
        { T::Screen, "screen", false },
        { T::LiveTranscript, "liveTranscript", false },
        { T::AlwaysOnTop, "alwaysOnTop", true },
        { T::RedactSecrets, "redactSecrets", true },
    };
    ASSERT_EQ(allToggles().size(), copilotToggleCount);
    for (const auto &c : cases) {
        EXPECT_EQ(toggleInfo(c.toggle).key, QString::fromUtf8(c.key));
        EXPECT_EQ(toggleByKey(QString::fromUtf8(c.key)), c.toggle);
        EXPECT_EQ(m_settings.raw(c.toggle), c.defaultValue) << c.key;
    }
    EXPECT_EQ(toggleByKey(QStringLiteral("Mic")), std::nullopt);
}

TEST_F(CopilotSettingsTest, PolicyLocksAndDecides)
{
    const struct {
        const char *name;
        QJsonObject policy;
        T toggle;
        bool stored;
        bool value;
        bool locked;
    } cases[] = {
        { "forced redaction beats the user", policy("forceRedaction", true), T::RedactSecrets, false, true, true },
        { "forceRedaction false leaves the user", policy("forceRedaction", false), T::RedactSecrets, false, false,
            false },
        { "no entry leaves the user", {}, T::RedactSecrets, false, false, false },
        { "forbidden screen is off", policy("allowScreen", false), T::Screen, true, false, true },
        { "only exact false forbids", policy("allowScreen", "no"), T::Screen, true, true, false },
        { "forbidden system audio", policy("allowSystemAudio", false), T::SystemAudio, true, false, true },
        { "allow true does not force", policy("allowInterviewLive", true), T::InterviewLive, false, false, false },
    };
    turnOn();
    m_settings.applyPermissions(kAll);
    for (const auto &c : cases) {
        m_settings.set(c.toggle, c.stored);
        m_settings.applyPolicy(c.policy);
        EXPECT_EQ(m_settings.value(c.toggle), c.value) << c.name;
        EXPECT_EQ(m_settings.state(c.toggle).locked, c.locked) << c.name;
        EXPECT_EQ(m_settings.state(c.toggle).value, c.value) << c.name;
    }
}

TEST_F(CopilotSettingsTest, OverlaySnapshotReportsPolicy)
{
    m_settings.applyPolicy(policy("allowScreen", false));
    const auto snapshot = m_settings.overlaySnapshot();
    EXPECT_EQ(snapshot.value("screenAllowed"), false);
    EXPECT_EQ(snapshot.value("hideAllowed"), true);
    EXPECT_EQ(snapshot.value("keepPill"), true);
    EXPECT_EQ(snapshot.value("opacity"), 0.85);
    EXPECT_EQ(snapshot.size(), copilotToggleCount + 11);
}

TEST_F(CopilotSettingsTest, StatesFollowRulesInOrder)
{
    const struct {
        const char *name;
        CopilotPermissions granted;
        QList<std::pair<T, bool>> stored;
        T toggle;
        ToggleState expected;
    } cases[] = {
        { "system audio without permission", { P::Microphone }, {}, T::SystemAudio,
            { true, false, std::nullopt, P::ScreenRecording } },
        { "questions need system audio alone", { P::Microphone }, {}, T::DetectQuestions,
            { true, false, QStringLiteral("Needs System audio"), std::nullopt } },
        { "questions need both", { P::Microphone }, { { T::Proactive, false } }, T::DetectQuestions,
            { true, false, QStringLiteral("Needs System audio and Proactive suggestions"), std::nullopt } },
        { "screen without accessibility", { P::ScreenRecording }, { { T::Screen, true } }, T::Screen,
            { true, false, std::nullopt, P::Accessibility } },
        { "errors need the screen", kAll, {}, T::DetectErrors,
            { true, false, QStringLiteral("Needs Screen understanding"), std::nullopt } },
        { "no source", {}, { { T::Mic, false }, { T::SystemAudio, false } }, T::ActionItems,
            { true, false, QStringLiteral("Needs at least one capture source"), std::nullopt } },
        { "a source without permission is no source", {}, {}, T::Proactive,
            { true, false, QStringLiteral("Needs at least one capture source"), std::nullopt } },
        { "presentation hides hiding", kAll, { { T::HideFromShare, true }, { T::PresentationMode, true } },
            T::HideFromShare, { false, false, QStringLiteral("Off while Presentation mode is on"), std::nullopt } },
        { "plain row", kAll, {}, T::UseMemory, { true, false, std::nullopt, std::nullopt } },
    };
    for (const auto &c : cases) {
        TempHome home;
        PreferencesStore store(home.preferencesPath());
        CopilotSettings settings(store, {});
        settings.set(T::Enabled, true);
        for (const auto &[toggle, on] : c.stored)
            settings.set(toggle, on);
        settings.applyPermissions(c.granted);
        EXPECT_EQ(settings.state(c.toggle), c.expected) << c.name;
    }
}

TEST_F(CopilotSettingsTest, ScreenNeedsAccessibilityToCount)
{
    turnOn();
    m_settings.set(T::Screen, true);
    m_settings.applyPermissions({ P::ScreenRecording });
    EXPECT_TRUE(m_settings.sourceOn(T::Screen));
    EXPECT_FALSE(m_settings.screenOn());
    m_settings.applyPermissions({ P::ScreenRecording, P::Accessibility });
    EXPECT_TRUE(m_settings.screenOn());
}

TEST_F(CopilotSettingsTest, PresentationModeTurnsHidingOff)
{
    m_settings.set(T::HideFromShare, true);
    m_settings.set(T::PresentationMode, true);
    EXPECT_EQ(m_store.boolValue("copilot.hideFromShare"), false);
    m_settings.set(T::HideFromShare, true);
    EXPECT_FALSE(m_settings.value(T::HideFromShare));
    m_settings.set(T::PresentationMode, false);
    EXPECT_TRUE(m_settings.value(T::HideFromShare));
}

TEST_F(CopilotSettingsTest, EnumerationsAndOpacityReadLeniently)
{
    const struct {
        const char *key;
        QJsonValue stored;
        QJsonValue mode, level, theme;
        double opacity;
    } cases[] = {
        { "nothing stored", QJsonValue::Undefined, "auto", "balanced", "system", 0.85 },
        { "copilot.mode", "zzz", "auto", "balanced", "system", 0.85 },
        { "copilot.mode", "coding", "coding", "balanced", "system", 0.85 },
        { "copilot.proactiveLevel", "loud", "auto", "balanced", "system", 0.85 },
        { "copilot.proactiveLevel", "eager", "auto", "eager", "system", 0.85 },
        { "copilot.theme", "Dark", "auto", "balanced", "system", 0.85 },
        { "copilot.theme", "light", "auto", "balanced", "light", 0.85 },
        { "copilot.opacity", 0.1, "auto", "balanced", "system", 0.4 },
        { "copilot.opacity", 7, "auto", "balanced", "system", 1.0 },
        { "copilot.opacity", "0.5", "auto", "balanced", "system", 0.85 },
    };
    for (const auto &c : cases) {
        TempHome home;
        PreferencesStore store(home.preferencesPath());
        if (c.stored.isString())
            store.setString(QString::fromUtf8(c.key), c.stored.toString());
        else if (c.stored.isDouble())
            store.setDouble(QString::fromUtf8(c.key), c.stored.toDouble());
        CopilotSettings settings(store, {});
        const auto snapshot = settings.overlaySnapshot();
        EXPECT_EQ(snapshot.value("mode"), c.mode) << c.key;
        EXPECT_EQ(snapshot.value("proactiveLevel"), c.level) << c.key;
        EXPECT_EQ(snapshot.value("theme"), c.theme) << c.key;
        EXPECT_DOUBLE_EQ(settings.opacity(), c.opacity) << c.key;
    }
}

TEST_F(CopilotSettingsTest, SettersStoreNamesAndClamp)
{
    QSignalSpy spy(&m_settings, &CopilotSettings::changed);
    m_settings.setOpacity(3);
    EXPECT_EQ(m_store.doubleValue("copilot.opacity"), 1.0);
    m_settings.setOpacity(std::nan(""));
    EXPECT_EQ(m_store.doubleValue("copilot.opacity"), 0.85);
    m_settings.setMode(CopilotMode::Presentation);
    EXPECT_EQ(m_store.stringValue("copilot.mode"), QStringLiteral("presentation"));
    m_settings.setLevel(ProactiveLevel::Quiet);
    EXPECT_EQ(m_store.stringValue("copilot.proactiveLevel"), QStringLiteral("quiet"));
    m_settings.setTheme(ThemeChoice::Dark);
    EXPECT_EQ(m_store.stringValue("copilot.theme"), QStringLiteral("dark"));
    EXPECT_EQ(spy.size(), 5);
}

TEST_F(CopilotSettingsTest, DenylistDefaultsComeFromThePlatform)
{
    EXPECT_TRUE(m_settings.denylist().contains(QStringLiteral("1Password")));
    EXPECT_TRUE(m_settings.denylist().contains(QStringLiteral("KeePassXC")));
    m_settings.setDenylist({ QStringLiteral("Vault") });
    EXPECT_EQ(m_settings.denylist(), QStringList { QStringLiteral("Vault") });
    EXPECT_EQ(m_store.stringListValue("copilot.denylist"), QStringList { QStringLiteral("Vault") });
}

TEST_F(CopilotSettingsTest, PermissionsNotifyOnlyWhenTheyChange)
{
    QSignalSpy spy(&m_settings, &CopilotSettings::changed);
    m_settings.applyPermissions({});
    EXPECT_EQ(spy.size(), 0);
    m_settings.applyPermissions({ P::Microphone });
    m_settings.applyPermissions({ P::Microphone });
    EXPECT_EQ(spy.size(), 1);
    EXPECT_TRUE(m_settings.sourceOn(T::Mic));
    EXPECT_FALSE(m_settings.sourceOn(T::SystemAudio));
}

TEST(CopilotNames, ParseAndWireNames)
{
    EXPECT_EQ(copilot_names::parsePermission(QStringLiteral("screenRecording")), P::ScreenRecording);
    EXPECT_EQ(copilot_names::parsePermission(QStringLiteral("screen")), std::nullopt);
    EXPECT_EQ(copilot_names::wireName(P::ScreenRecording), QStringLiteral("screen"));
    EXPECT_EQ(copilot_names::label(CopilotMode::Interview), QStringLiteral("Interview"));
    EXPECT_EQ(copilot_names::label(ProactiveLevel::Eager), QStringLiteral("Eager"));
}
} // namespace
