#include "app_shell/copilot_page.h"
#include "copilot_world.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

class CopilotPageTest : public ::testing::Test {
protected:
    CopilotPageTest()
    {
        w.settings.set(CopilotToggle::Enabled, false);
        CopilotPage::Calls calls;
        calls.pushState = [this](const QJsonObject &state) { pushed.append(state); };
        calls.openPreferences = [this](const QString &section) { sections.append(section); };
        calls.showOverlay = [this] { ++overlayShows; };
        page = std::make_unique<CopilotPage>(w.settings, w.controller, std::move(calls));
    }
    void act(const char *action, const char *key = nullptr, QJsonValue value = {}, const char *name = nullptr,
        const char *section = nullptr)
    {
        const auto text = [](const char *t) { return t ? std::optional(s(t)) : std::nullopt; };
        page->act(s(action), text(key), text(name), text(section), value);
    }
    QJsonObject row(const char *key) { return page->state().value(u"rows").toObject().value(s(key)).toObject(); }

    CopilotWorld w;
    QList<QJsonObject> pushed;
    QStringList sections;
    int overlayShows = 0;
    std::unique_ptr<CopilotPage> page;
};

TEST_F(CopilotPageTest, ToggleTurnsCopilotOnShowsTheOverlayAndPushes)
{
    act("toggle");
    EXPECT_TRUE(w.settings.raw(CopilotToggle::Enabled));
    EXPECT_EQ(overlayShows, 1);
    ASSERT_FALSE(pushed.isEmpty());
    EXPECT_EQ(pushed.last().value(u"enabled"), true);
    EXPECT_EQ(pushed.last().value(u"phase"), s("ready"));
    act("off");
    EXPECT_FALSE(w.settings.raw(CopilotToggle::Enabled));
    EXPECT_EQ(overlayShows, 1);
}

TEST_F(CopilotPageTest, IdenticalStatesArePushedOnce)
{
    page->push();
    const auto before = pushed.size();
    act("refresh");
    act("nonsense");
    page->push();
    EXPECT_EQ(pushed.size(), before);
    act("set", "mode", s("coding"));
    EXPECT_EQ(pushed.size(), before + 1);
    EXPECT_EQ(pushed.last().value(u"mode"), s("coding"));
}

TEST_F(CopilotPageTest, SetRespectsLocksAndAsksForMissingPermissions)
{
    act("on");
    w.settings.applyPolicy({ { s("forceRedaction"), true } });
    act("set", "redactSecrets", false);
    EXPECT_TRUE(w.settings.raw(CopilotToggle::RedactSecrets));
    EXPECT_EQ(row("redactSecrets").value(u"locked"), true);

    w.channel.permissions.insert(s("screen"), false);
    w.controller.refreshPermissions();
    w.settings.set(CopilotToggle::Screen, false);
    act("set", "screen", true);
    EXPECT_FALSE(w.settings.raw(CopilotToggle::Screen));
    EXPECT_TRUE(w.channel.methodsCalled().contains(s("openPermissionSettings")));
    EXPECT_EQ(row("screen").value(u"missingPermission"), s("screenRecording"));

    w.channel.grantOnRequest = true;
    act("set", "screen", true);
    EXPECT_TRUE(w.settings.raw(CopilotToggle::Screen));
    EXPECT_EQ(pushed.last().value(u"permissions").toObject().value(u"screenRecording"), true);
}

TEST_F(CopilotPageTest, ValuesAreReadLeniently)
{
    act("set", "denylist", QJsonArray { s("  Vault  "), s(""), 4, s("Keys") });
    EXPECT_EQ(w.settings.denylist(), (QStringList { s("Vault"), s("Keys") }));
    act("set", "opacity", s("0.5"));
    EXPECT_DOUBLE_EQ(w.settings.opacity(), 0.85);
    act("set", "opacity", 0.5);
    EXPECT_DOUBLE_EQ(w.settings.opacity(), 0.5);
    act("set", "proactiveLevel", s("loud"));
    EXPECT_EQ(page->state().value(u"level"), s("balanced"));
    act("set", "theme", s("dark"));
    EXPECT_EQ(page->state().value(u"theme"), s("dark"));
    act("set", "unknown", true);
}

TEST_F(CopilotPageTest, SettingsSectionsAreNormalised)
{
    act("settings", nullptr, {}, nullptr, "shortcuts");
    act("settings", nullptr, {}, nullptr, "capture");
    act("settings");
    EXPECT_EQ(sections, (QStringList { s("shortcuts"), s("copilot"), s("copilot") }));
}

TEST_F(CopilotPageTest, SessionActionStartsAndStops)
{
    act("session");
    ASSERT_TRUE(w.phaseIs(CopilotPhase::Live));
    EXPECT_TRUE(w.settings.raw(CopilotToggle::Enabled));
    ASSERT_TRUE(waitUntil([&] { return pushed.last().value(u"model") == s("olva-dev-live"); }));
    act("session");
    ASSERT_TRUE(w.phaseIs(CopilotPhase::Ready));
    EXPECT_TRUE(w.meetings.meetings().value(0).finished);
}
} // namespace
