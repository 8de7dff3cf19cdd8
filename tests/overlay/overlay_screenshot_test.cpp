// The overlay in its main states, drawn in a real X window and kept as pictures to look at.
#include "overlay_rig.h"

#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
using View = CopilotOverlayApp::View;
using Menu = CopilotOverlayApp::Menu;

const char *kLive = R"({"phase": "live", "startedAt": 1699999843000, "serverMode": "meeting",
    "captured": {"mic": true, "system": true, "screen": false}, "app": "Meet",
    "liveMeeting": {"id": "lm", "title": "Weekly sync"}, "meeting": {"id": "m/1 a", "title": "Weekly sync"},
    "cards": [
      {"id": "c1", "kind": "answer", "title": "Q3 pricing", "confidence": 0.82,
       "answer": "The Pro plan is $24 per seat per month; annual billing takes 20% off.",
       "points": ["Pro: $24 per seat", "Annual: 20% off"], "sources": ["pricing.md", "CRM"],
       "trigger": {"kind": "question", "text": "What does the Pro plan cost per seat?"}},
      {"id": "c2", "kind": "action", "title": "Send the pricing sheet to Dana"},
      {"id": "c3", "kind": "decision", "title": "Pilot starts on the 4th"}],
    "transcript": [
      {"id": "L1", "ch": 1, "who": "Them", "text": "What does the Pro plan cost per seat?"},
      {"id": "L2", "ch": 0, "who": "You", "text": "Let me check that for you."},
      {"id": "L3", "ch": 1, "who": "Them", "text": "And is there an annual discount?"}],
    "partial": "We would want to start"})";

struct Shot final {
    const char *file;
    const char *state;
    const char *settings;
    View view;
    Menu menu;
    const char *question; // typed into the ask field, focused
};

const Shot kShots[] = {
    { "idle-pill", R"({"phase": "ready"})", "{}", View::Logo, Menu::None, nullptr },
    { "live-with-cards", kLive, R"({"liveTranscript": true})", View::Panel, Menu::None, nullptr },
    { "live-preview", kLive, "{}", View::Preview, Menu::None, nullptr },
    { "paused", R"({"phase": "paused", "startedAt": 1699999843000, "meeting": {"id": "m", "title": "Weekly sync"}})",
        "{}", View::Panel, Menu::None, nullptr },
    { "error", R"({"phase": "error", "problem": "The live gateway refused the key."})", "{}", View::Panel, Menu::None,
        nullptr },
    { "ask-bar-open", R"({"phase": "ready", "lastSaved": {"id": "m0", "title": "Design review"}})", "{}", View::Panel,
        Menu::None, "What did we decide about the pilot?" },
    { "quick-menu-light", R"({"phase": "live", "startedAt": 1699999843000})", R"({"theme": "light"})", View::Panel,
        Menu::Quick, nullptr },
    { "idle-pill-paused", R"({"phase": "paused", "captured": {"mic": false}})", "{}", View::Logo, Menu::None, nullptr },
};

// The window's own pixels (with its transparency) over a desktop-like backdrop.
QImage picture(QWidget &window)
{
    const QImage own = window.grab().toImage();
    QImage out(own.size() + QSize(48, 48), QImage::Format_ARGB32);
    QPainter painter(&out);
    QLinearGradient backdrop(0, 0, out.width(), out.height());
    backdrop.setColorAt(0, QColor(0x3A, 0x4A, 0x6B));
    backdrop.setColorAt(1, QColor(0x8A, 0x9B, 0xB5));
    painter.fillRect(out.rect(), backdrop);
    painter.drawImage(24, 24, own);
    return out;
}

TEST(OverlayScreenshots, EachMainStateIsDrawnAndLooksDifferent)
{
    const auto folder = QStringLiteral(OLVA_ARTEFACT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    QList<QImage> pictures;
    for (const auto &shot : kShots) {
        OverlayRig rig;
        rig.app->receiveVisible(true);
        rig.push(OverlayRig::state(OverlayRig::json(shot.state), OverlayRig::json(shot.settings)));
        rig.app->showView(shot.view);
        if (shot.menu != Menu::None)
            rig.app->setMenu(shot.menu);
        if (shot.question) {
            QKeyEvent find(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
            QCoreApplication::sendEvent(rig.app.get(), &find);
            rig.app->setIncludeScreen(true);
            rig.app->askField()->setText(QString::fromUtf8(shot.question));
        }
        waitUntil([] { return false; }, 300);
        const auto image = picture(*rig.app);
        const auto path = folder + u'/' + QString::fromLatin1(shot.file) + QStringLiteral(".png");
        ASSERT_TRUE(image.save(path)) << path.toStdString();
        for (int i = 0; i < pictures.size(); ++i)
            EXPECT_NE(pictures.at(i), image) << shot.file << " looks like shot " << i;
        pictures.append(image);
    }
}
} // namespace
