#include "copilot/overlay/overlay_reading.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
constexpr qint64 kNow = 1'700'000'000'000;

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

QJsonObject liveFor(qint64 seconds, QJsonObject extra = {})
{
    extra.insert(QStringLiteral("phase"), QStringLiteral("live"));
    extra.insert(QStringLiteral("startedAt"), double(kNow - seconds * 1000));
    return extra;
}

TEST(OverlayReading, StatusTextFollowsPhaseContextAndElapsedTime)
{
    struct Case {
        const char *name;
        QJsonObject state;
        const char *text;
        OverlayRole role;
    };
    const Case cases[] = {
        { "empty state", {}, "Off", OverlayRole::Faint },
        { "live", liveFor(75), "Listening · 01:15", OverlayRole::Good },
        { "live meeting", liveFor(75, json(R"({"liveMeeting": {"title": "Weekly sync"}})")),
            "Listening · Weekly sync · 01:15", OverlayRole::Good },
        { "hours", liveFor(3723), "Listening · 1:02:03", OverlayRole::Good },
        { "empty title falls to the app", liveFor(75, json(R"({"liveMeeting": {"title": ""}, "app": "Zoom"})")),
            "Listening · Zoom · 01:15", OverlayRole::Good },
        { "no title falls to the saved meeting",
            liveFor(75, json(R"({"liveMeeting": {"id": "x"}, "meeting": {"title": "Standup"}})")),
            "Listening · Standup · 01:15", OverlayRole::Good },
        { "start not an integer", json(R"({"phase": "live", "startedAt": "soon"})"), "Listening", OverlayRole::Good },
        { "paused", json(R"({"phase": "paused"})"), "Paused · nothing is being captured", OverlayRole::Warn },
        { "connecting", json(R"({"phase": "connecting"})"), "Connecting…", OverlayRole::Accent },
        { "reconnecting", json(R"({"phase": "reconnecting"})"), "Offline · reconnecting", OverlayRole::Warn },
        { "error without problem", json(R"({"phase": "error"})"), "Something went wrong", OverlayRole::Bad },
        { "error", json(R"({"phase": "error", "problem": "Gateway said no."})"), "Gateway said no.", OverlayRole::Bad },
        { "permission", json(R"({"phase": "needsPermission"})"), "Needs microphone access", OverlayRole::Warn },
        { "ready", json(R"({"phase": "ready"})"), "Ready", OverlayRole::Faint },
        { "unknown", json(R"({"phase": 7})"), "Off", OverlayRole::Faint },
    };
    for (const auto &row : cases) {
        const OverlayReading reading(row.state);
        EXPECT_EQ(reading.status(kNow), QString::fromUtf8(row.text)) << row.name;
        EXPECT_EQ(reading.statusRole(), row.role) << row.name;
    }
}

TEST(OverlayReading, ModeLabelConfidenceAndQuestionLabels)
{
    EXPECT_EQ(OverlayReading(json(R"({"settings": {"mode": "auto"}, "serverMode": "interview"})")).modeLabel(),
        QStringLiteral("Auto · Interview"));
    EXPECT_EQ(OverlayReading(json(R"({"settings": {"mode": "coding"}, "serverMode": "sales"})")).modeLabel(),
        QStringLiteral("Coding"));
    EXPECT_EQ(OverlayReading().modeLabel(), QStringLiteral("Auto"));
    EXPECT_EQ(overlay_text::confidenceLevel(0.75), QStringLiteral("High"));
    EXPECT_EQ(overlay_text::confidenceLevel(0.74), QStringLiteral("Medium"));
    EXPECT_EQ(overlay_text::confidenceLevel(0.49), QStringLiteral("Low"));
    EXPECT_EQ(overlay_text::confidenceLevel(QJsonValue()), QStringLiteral("Low"));
    EXPECT_EQ(overlay_text::questionLabel(QStringLiteral("beat")), QStringLiteral("From the conversation"));
    EXPECT_EQ(overlay_text::questionLabel(QString()), QStringLiteral("You asked"));
}

TEST(OverlayReading, ListsSkipEntriesThatAreNotMapsAndFlagsAreExactlyTrue)
{
    const OverlayReading reading(json(R"({"cards": [1, {"id": "a"}, "x", {"id": "b"}], "transcript": "none",
        "settings": {"mic": "true", "screen": true}, "captured": {"system": true}})"));
    ASSERT_EQ(reading.cards().size(), 2);
    EXPECT_EQ(reading.cards().at(1).value(u"id"), QStringLiteral("b"));
    EXPECT_TRUE(reading.transcript().isEmpty());
    EXPECT_FALSE(reading.flag(QStringLiteral("mic")));
    EXPECT_TRUE(reading.flag(QStringLiteral("screen")));
    EXPECT_TRUE(reading.capturing());
}
} // namespace
