#include "copilot/overlay/overlay_motion.h"
#include "overlay_rig.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

namespace {
using View = CopilotOverlayApp::View;
using Menu = CopilotOverlayApp::Menu;

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

QJsonObject card(const char *id, const char *extra = "{}")
{
    auto map = OverlayRig::json(extra);
    map.insert(s("id"), s(id));
    map.insert(s("kind"), map.value(u"kind").toString(s("info")));
    map.insert(s("title"), map.value(u"title").toString(s("Card ") + s(id)));
    return map;
}

void press(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

TEST(OverlayWindow, StartsAsAnIdleLogoAndSaysReady)
{
    OverlayRig rig;
    EXPECT_TRUE(rig.ready);
    EXPECT_EQ(rig.app->view(), View::Logo);
    EXPECT_EQ(rig.app->size(), QSize(64, 64));
    EXPECT_FALSE(rig.app->isVisible());
    EXPECT_EQ(rig.app->windowTitle(), s("Olva Copilot"));
    auto *logo = rig.find(s("floatingLogo"));
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->toolTip(), s("Olva Copilot · Off"));
    auto *ring = rig.find<StatusRing>(s("statusRing"));
    EXPECT_FALSE(ring->isRunning());
    const auto flags = rig.app->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(rig.app->testAttribute(Qt::WA_TranslucentBackground));
}

TEST(OverlayWindow, VisibleShowsWithoutFocusAndNothingTicksWhileHiddenOrIdle)
{
    OverlayRig rig;
    rig.push(OverlayRig::state(OverlayRig::json(R"({"phase": "live", "startedAt": 1699999925000})")));
    EXPECT_FALSE(rig.app->tickerRunning()) << "hidden";
    rig.app->receiveVisible(true);
    EXPECT_TRUE(rig.app->isVisible());
    EXPECT_TRUE(rig.app->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(rig.app->tickerRunning());
    EXPECT_TRUE(rig.find<StatusRing>(s("statusRing"))->isRunning());
    EXPECT_EQ(rig.find(s("floatingLogo"))->toolTip(), s("Olva Copilot · Listening · 01:15"));
    rig.push(OverlayRig::state());
    EXPECT_FALSE(rig.app->tickerRunning()) << "no session";
    EXPECT_FALSE(rig.find<StatusRing>(s("statusRing"))->isRunning());
    rig.push(OverlayRig::state(OverlayRig::json(R"({"phase": "live"})")));
    rig.app->receiveVisible(s("no"));
    EXPECT_FALSE(rig.app->isVisible());
    EXPECT_FALSE(rig.app->tickerRunning());
}

TEST(OverlayWindow, ReducedMotionKeepsTheLiveRingStill)
{
    OverlayMotion::setReducedMotion(true);
    OverlayRig rig;
    rig.app->receiveVisible(true);
    rig.push(OverlayRig::state(OverlayRig::json(R"({"phase": "live"})")));
    EXPECT_FALSE(rig.find<StatusRing>(s("statusRing"))->isRunning());
    OverlayMotion::setReducedMotion(false);
}

TEST(OverlayWindow, FlagsAreAppliedOnlyWhenTheyChange)
{
    OverlayRig rig;
    rig.push(OverlayRig::state({}, OverlayRig::json(R"({"hideFromShare": true})")));
    rig.push(OverlayRig::state({}, OverlayRig::json(R"({"hideFromShare": true})")));
    ASSERT_EQ(rig.applied.size(), 1);
    EXPECT_EQ(
        rig.applied.last(), OverlayRig::json(R"({"hidden": true, "clickThrough": false, "aboveFullScreen": true})"));
    rig.push(OverlayRig::state({}, OverlayRig::json(R"({"hideFromShare": true, "presentationMode": true})")));
    ASSERT_EQ(rig.applied.size(), 2);
    EXPECT_EQ(rig.applied.last().value(u"hidden"), false);
    rig.push(OverlayRig::state(
        {}, OverlayRig::json(R"({"hideFromShare": true, "hideAllowed": false, "clickThrough": true})")));
    EXPECT_EQ(
        rig.applied.last(), OverlayRig::json(R"({"hidden": false, "clickThrough": true, "aboveFullScreen": true})"));
}

TEST(OverlayWindow, HoldingAltMakesAClickThroughOverlayClickable)
{
    OverlayRig rig;
    Qt::KeyboardModifiers held;
    rig.app->setModifierReader([&] { return held; });
    rig.push(OverlayRig::state({}, OverlayRig::json(R"({"clickThrough": true})")));
    EXPECT_FALSE(rig.app->holdWatchRunning()) << "hidden";
    rig.app->receiveVisible(true);
    ASSERT_TRUE(rig.app->holdWatchRunning());
    EXPECT_EQ(rig.applied.last().value(u"clickThrough"), true);
    held = Qt::AltModifier;
    ASSERT_TRUE(waitUntil([&] { return rig.applied.last().value(u"clickThrough") == false; }, 2000));
    held = {};
    ASSERT_TRUE(waitUntil([&] { return rig.applied.last().value(u"clickThrough") == true; }, 2000));
    rig.push(OverlayRig::state());
    EXPECT_FALSE(rig.app->holdWatchRunning());
}

TEST(OverlayWindow, PanelKeepsTheLogosTopRightAndGrowsWithContent)
{
    OverlayRig rig;
    rig.push(OverlayRig::state(OverlayRig::json(R"({"phase": "live"})")));
    const QRect logo = rig.app->geometry();
    rig.app->showView(View::Panel);
    EXPECT_EQ(rig.app->size(), QSize(400, 214));
    EXPECT_EQ(rig.app->geometry().right(), logo.right());
    EXPECT_EQ(rig.app->geometry().top(), logo.top());
    auto withCard = OverlayRig::state(OverlayRig::json(R"({"phase": "live"})"));
    withCard.insert(s("cards"), QJsonArray { card("c1") });
    rig.push(withCard);
    EXPECT_EQ(rig.app->size(), QSize(400, 560));
    EXPECT_EQ(rig.app->geometry().top(), logo.top());
}

TEST(OverlayWindow, EscapeClosesTheMenuFirstThenCollapses)
{
    OverlayRig rig;
    rig.push(OverlayRig::state());
    rig.app->showView(View::Panel);
    rig.app->setMenu(Menu::Quick);
    EXPECT_EQ(rig.app->size().height(), 560) << "an open menu counts as content";
    press(rig.app.get(), Qt::Key_Escape);
    EXPECT_EQ(rig.app->menu(), Menu::None);
    EXPECT_EQ(rig.app->view(), View::Panel);
    press(rig.app.get(), Qt::Key_Escape);
    EXPECT_EQ(rig.app->view(), View::Logo);
    EXPECT_EQ(rig.app->size(), QSize(64, 64));
    press(rig.app.get(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(rig.app->view(), View::Panel);
}

TEST(OverlayWindow, PreviewShowsTheLastFourLinesAndThePartial)
{
    OverlayRig rig;
    QJsonArray lines;
    for (int i = 1; i <= 6; ++i)
        lines.append(QJsonObject {
            { s("id"), i }, { s("ch"), i % 2 }, { s("who"), s("You") }, { s("text"), s("line %1").arg(i) } });
    auto state = OverlayRig::state(OverlayRig::json(R"({"phase": "live", "partial": "and then"})"));
    state.insert(s("transcript"), lines);
    rig.push(state);
    rig.app->showView(View::Preview);
    EXPECT_EQ(rig.app->size(), QSize(360, 232));
    QStringList shown;
    for (auto *label : rig.find(s("previewCard"))->findChildren<QLabel *>())
        shown << label->text();
    const auto all = shown.join(u'|');
    EXPECT_FALSE(all.contains(s("line 2")));
    for (const char *kept : { "line 3", "line 4", "line 5", "line 6", "and then" })
        EXPECT_TRUE(all.contains(s(kept))) << kept;
}

TEST(OverlayWindow, HoverOpensThePreviewAndLeavingCollapsesIt)
{
    OverlayRig rig;
    rig.push(OverlayRig::state());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(rig.app.get(), &enter);
    EXPECT_EQ(rig.app->view(), View::Logo) << "not at once";
    ASSERT_TRUE(waitUntil([&] { return rig.app->view() == View::Preview; }, 2000));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(rig.app.get(), &leave);
    QCoreApplication::sendEvent(rig.app.get(), &enter);
    waitUntil([] { return false; }, CopilotOverlayApp::kHoverCloseMs + 150);
    EXPECT_EQ(rig.app->view(), View::Preview) << "coming back keeps it";
    QCoreApplication::sendEvent(rig.app.get(), &leave);
    ASSERT_TRUE(waitUntil([&] { return rig.app->view() == View::Logo; }, 2000));
}

TEST(OverlayWindow, AStateThatIsNotAMapIsIgnored)
{
    OverlayRig rig;
    rig.push(OverlayRig::state(OverlayRig::json(R"({"phase": "paused"})")));
    rig.app->receiveState(QJsonValue(s("garbage")));
    EXPECT_EQ(rig.app->reading().phase(), s("paused"));
}
} // namespace
