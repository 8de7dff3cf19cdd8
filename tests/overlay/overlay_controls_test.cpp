#include "copilot/overlay/overlay_controls.h"
#include "overlay_rig.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QSlider>

#include <gtest/gtest.h>

namespace {
using View = CopilotOverlayApp::View;
using Menu = CopilotOverlayApp::Menu;

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

const char *kCards = R"({"phase": "live", "cards": [
    {"id": "c1", "kind": "answer", "title": "Pricing", "answer": "It costs 5.", "confidence": 0.8,
     "trigger": {"kind": "question", "text": "How much is it?"}, "points": ["cheap", 3]},
    {"id": "c2", "kind": "action", "title": "Send notes"}]})";

struct Case {
    const char *name;
    const char *state; // entries over the default state
    const char *settings; // entries over the default settings
    Menu menu;
    const char *control;
    const char *sent; // the action, or "" for none
};

const Case kCases[] = {
    { "microphone on", "{}", "{}", Menu::None, "chip-mic", R"({"action": "toggle", "key": "mic", "value": false})" },
    { "microphone off", "{}", R"({"mic": false})", Menu::None, "chip-mic",
        R"({"action": "toggle", "key": "mic", "value": true})" },
    { "microphone not permitted", "{}", R"({"micPermitted": false})", Menu::None, "chip-mic",
        R"({"action": "permission", "value": "microphone"})" },
    { "system audio not permitted", "{}", R"({"screenPermitted": false})", Menu::None, "chip-systemAudio",
        R"({"action": "permission", "value": "screenRecording"})" },
    { "screen", "{}", "{}", Menu::None, "chip-screen", R"({"action": "toggle", "key": "screen", "value": false})" },
    { "screen locked", "{}", R"({"screenAllowed": false})", Menu::None, "chip-screen", "" },
    { "share", "{}", "{}", Menu::None, "chip-share", R"({"action": "toggle", "key": "hideFromShare", "value": true})" },
    { "share while presenting", "{}", R"({"presentationMode": true})", Menu::None, "chip-share", "" },
    { "share not allowed", "{}", R"({"hideAllowed": false})", Menu::None, "chip-share", "" },
    { "pause", R"({"phase": "live"})", "{}", Menu::None, "chip-pause", R"({"action": "pause"})" },
    { "start", "{}", "{}", Menu::None, "startButton", R"({"action": "start"})" },
    { "try again", R"({"phase": "error", "problem": "No."})", "{}", Menu::None, "Try again", R"({"action": "start"})" },
    { "error settings", R"({"phase": "error"})", "{}", Menu::None, "Settings",
        R"({"action": "settings", "section": "copilot"})" },
    { "grant access", R"({"phase": "needsPermission"})", "{}", Menu::None, "Grant access",
        R"({"action": "permission", "value": "microphone"})" },
    { "resume", R"({"phase": "paused"})", "{}", Menu::None, "Resume", R"({"action": "pause"})" },
    { "saved meeting", R"({"lastSaved": {"id": "m/1 a", "title": "Standup"}})", "{}", Menu::None, "meetingLink",
        R"({"action": "openMeeting", "id": "m/1 a"})" },
    { "regenerate", kCards, "{}", Menu::None, "regenerateButton", R"({"action": "ask", "q": "How much is it?"})" },
    { "go deeper", kCards, "{}", Menu::None, "deeperButton",
        R"({"action": "feedback", "card": "c1", "kind": "deeper"})" },
    { "dismiss", kCards, "{}", Menu::None, "dismissButton",
        R"({"action": "feedback", "card": "c1", "kind": "dismiss"})" },
    { "proactive", "{}", "{}", Menu::Quick, "switch-proactive",
        R"({"action": "toggle", "key": "proactive", "value": false})" },
    { "how often", "{}", "{}", Menu::Quick, "segment-eager", R"({"action": "level", "value": "eager"})" },
    { "how often without proactive", "{}", R"({"proactive": false})", Menu::Quick, "segment-eager", "" },
    { "hide switch", "{}", "{}", Menu::Quick, "switch-hideFromShare",
        R"({"action": "toggle", "key": "hideFromShare", "value": true})" },
    { "hide switch while presenting", "{}", R"({"presentationMode": true})", Menu::Quick, "switch-hideFromShare", "" },
    { "presentation", "{}", "{}", Menu::Quick, "switch-presentationMode",
        R"({"action": "toggle", "key": "presentationMode", "value": true})" },
    { "click-through", "{}", "{}", Menu::Quick, "switch-clickThrough",
        R"({"action": "toggle", "key": "clickThrough", "value": true})" },
    { "live transcript", "{}", "{}", Menu::Quick, "switch-liveTranscript",
        R"({"action": "toggle", "key": "liveTranscript", "value": true})" },
    { "theme", "{}", "{}", Menu::Quick, "segment-light", R"({"action": "theme", "value": "light"})" },
    { "end session", R"({"phase": "paused"})", "{}", Menu::Quick, "endSession", R"({"action": "stop"})" },
    { "all settings", "{}", "{}", Menu::Quick, "allSettings", R"({"action": "settings", "section": "copilot"})" },
    { "mode", "{}", "{}", Menu::Mode, "mode-interview", R"({"action": "mode", "value": "interview"})" },
};

// A control by object name, or a button by its text.
QWidget *control(OverlayRig &rig, const QString &name)
{
    if (auto *named = rig.find(name))
        return named;
    for (auto *button : rig.app->findChildren<QAbstractButton *>()) {
        if (button->text() == name && button->isVisible())
            return button;
    }
    return nullptr;
}

TEST(OverlayControls, EachControlSendsItsAction)
{
    for (const auto &row : kCases) {
        OverlayRig rig;
        rig.app->show();
        rig.push(OverlayRig::state(OverlayRig::json(row.state), OverlayRig::json(row.settings)));
        rig.app->showView(View::Panel);
        if (row.menu != Menu::None)
            rig.app->setMenu(row.menu);
        auto *widget = control(rig, s(row.control));
        ASSERT_TRUE(widget) << row.name;
        const auto sent = rig.sentBy([&] { OverlayRig::click(widget); });
        if (*row.sent)
            EXPECT_EQ(sent, QList<QJsonObject> { OverlayRig::json(row.sent) }) << row.name;
        else
            EXPECT_TRUE(sent.isEmpty()) << row.name;
    }
}

TEST(OverlayControls, SourceChipsTellTheirStateInTheTooltip)
{
    OverlayRig rig;
    rig.push(OverlayRig::state(
        OverlayRig::json(R"({"captured": {"mic": true}})"), OverlayRig::json(R"({"systemAudio": false})")));
    rig.app->showView(View::Panel);
    auto *mic = rig.find<OverlayChip>(s("chip-mic"));
    EXPECT_EQ(mic->toolTip(), s("Microphone: capturing (click to turn off)"));
    EXPECT_TRUE(mic->look().dotColor.has_value());
    EXPECT_EQ(rig.find(s("chip-screen"))->toolTip(), s("Screen understanding: on (click to turn off)"));
    auto *system = rig.find<OverlayChip>(s("chip-systemAudio"));
    EXPECT_EQ(system->toolTip(), s("System audio: off (click to turn on)"));
    EXPECT_TRUE(system->look().struck);
    rig.push(OverlayRig::state({}, OverlayRig::json(R"({"screenAllowed": false})")));
    auto *screen = rig.find<OverlayChip>(s("chip-screen"));
    EXPECT_EQ(screen->toolTip(), s("Screen understanding: turned off by your organization"));
    EXPECT_TRUE(screen->look().dim && screen->look().struck && !screen->reacts());
}

TEST(OverlayControls, AskingSendsTheTrimmedQuestionAndKeepsIncludeScreen)
{
    OverlayRig rig;
    rig.push(OverlayRig::state());
    rig.app->showView(View::Panel);
    auto *field = rig.app->askField();
    field->setText(s("   "));
    EXPECT_TRUE(rig.sentBy([&] { OverlayRig::click(rig.find(s("sendButton"))); }).isEmpty());
    OverlayRig::click(rig.find(s("includeScreen")));
    EXPECT_EQ(static_cast<QAbstractButton *>(rig.find(s("includeScreen")))->text(), s("✓ Include screen"));
    field->setText(s("  What did they ask?  "));
    auto sent = rig.sentBy([&] { Q_EMIT field->returnPressed(); });
    EXPECT_EQ(sent,
        QList<QJsonObject> {
            OverlayRig::json(R"({"action": "ask", "q": "What did they ask?", "includeScreen": true})") });
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(rig.app->includeScreen());
    // With screen understanding off the toggle does not react and the question goes without the screen.
    rig.push(OverlayRig::state({}, OverlayRig::json(R"({"screenOn": false})")));
    EXPECT_EQ(static_cast<QAbstractButton *>(rig.find(s("includeScreen")))->text(), s("Include screen"));
    OverlayRig::click(rig.find(s("includeScreen")));
    EXPECT_TRUE(rig.app->includeScreen());
    field->setText(s("Again"));
    sent = rig.sentBy([&] { OverlayRig::click(rig.find(s("sendButton"))); });
    EXPECT_EQ(sent.value(0).value(u"includeScreen"), false);
}

TEST(OverlayControls, CopyPutsTheShownTextOnTheClipboardAndTabsCarryOver)
{
    OverlayRig rig;
    rig.push(OverlayRig::state(OverlayRig::json(kCards)));
    rig.app->showView(View::Panel);
    OverlayRig::click(rig.find(s("tab-points")));
    EXPECT_EQ(rig.find<QLabel>(s("cardText"))->text(), s("•  cheap\n•  3"));
    const auto sent = rig.sentBy([&] { OverlayRig::click(rig.find(s("copyButton"))); });
    EXPECT_EQ(QGuiApplication::clipboard()->text(), s("•  cheap\n•  3"));
    EXPECT_EQ(sent, QList<QJsonObject> { OverlayRig::json(R"({"action": "feedback", "card": "c1", "kind": "copy"})") });
    EXPECT_EQ(rig.find<QLabel>(s("confidence"))->text(), s("● High confidence"));
    EXPECT_TRUE(rig.find(s("history")));
    // A card without points shows its answer; a later one with points opens on them again.
    rig.push(
        OverlayRig::state(OverlayRig::json(R"({"phase": "live", "cards": [{"id": "c3", "title": "Only a title"}]})")));
    EXPECT_FALSE(rig.find(s("tab-points")));
    EXPECT_EQ(rig.find<QLabel>(s("cardText"))->text(), s("Only a title"));
    rig.push(OverlayRig::state(OverlayRig::json(kCards)));
    EXPECT_EQ(rig.find<QLabel>(s("cardText"))->text(), s("•  cheap\n•  3"));
}

TEST(OverlayControls, OpacitySliderSendsEveryValueAndCloseAsksToHide)
{
    OverlayRig rig;
    rig.push(OverlayRig::state());
    rig.app->showView(View::Panel);
    rig.app->setMenu(Menu::Quick);
    auto *slider = rig.find<QSlider>(s("opacitySlider"));
    EXPECT_EQ(slider->value(), 85);
    auto sent = rig.sentBy([&] { slider->setValue(50); });
    EXPECT_EQ(sent, QList<QJsonObject> { OverlayRig::json(R"({"action": "opacity", "value": 0.5})") });
    sent = rig.sentBy([&] { rig.app->close(); });
    EXPECT_EQ(sent, QList<QJsonObject> { OverlayRig::json(R"({"action": "hide"})") });
}
} // namespace
