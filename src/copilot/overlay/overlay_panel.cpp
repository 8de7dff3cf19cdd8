#include "copilot/overlay/copilot_overlay_app.h"
#include "copilot/overlay/overlay_controls.h"
#include "copilot/overlay/overlay_motion.h"
#include "copilot/overlay/overlay_panel_parts.h"
#include "copilot/overlay/overlay_views.h"
#include "platform/hot_key.h"
#include "theme/product_mark.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
using View = CopilotOverlayApp::View;
using Menu = CopilotOverlayApp::Menu;

QString key(const char *text)
{
    return QString::fromLatin1(text);
}

// Shortcuts in this platform's own notation.
QString pauseKeys()
{
    return hotKeyLabel({ HotKey::Control | HotKey::Option, Qt::Key_P });
}

QString optionKey()
{
    return hotKeyLabel({ HotKey::Option, Qt::Key_A }).chopped(2);
}

struct Source final {
    const char *key;
    OverlayGlyph glyph;
    const char *label;
    const char *captured;
    const char *permission;
    const char *permitted;
    bool screen;
};

QWidget *sourceChip(CopilotOverlayApp &app, const Source &source, QWidget *parent)
{
    const auto &reading = app.reading();
    const auto palette = app.palette();
    const QString label = QString::fromUtf8(source.label);
    const bool allowed = !source.screen || reading.screenAllowed();
    const bool on = reading.flag(key(source.key)) && allowed;
    const bool capturing = reading.captured().value(key(source.captured)) == QJsonValue(true);
    const bool permitted = reading.settings().value(key(source.permitted)) == QJsonValue(true) && allowed;
    OverlayChip::Look look;
    look.glyph = source.glyph;
    QWidget *chip = nullptr;
    if (!allowed) {
        look.struck = look.dim = true;
        chip = new OverlayChip(palette, look, label + QStringLiteral(": turned off by your organization"), {}, parent);
    } else if (permitted) {
        look.on = on;
        look.struck = !on;
        if (capturing)
            look.dotColor = palette.good;
        const auto state = on && capturing ? QStringLiteral("capturing")
            : on                           ? QStringLiteral("on")
                                           : QStringLiteral("off");
        const auto tip = label + QStringLiteral(": ") + state + QStringLiteral(" (click to turn ")
            + (on ? QStringLiteral("off") : QStringLiteral("on")) + u')';
        chip = new OverlayChip(
            palette, look, tip, [&app, k = key(source.key)] { app.toggle(k); }, parent);
    } else {
        look.struck = look.dim = true;
        chip = new OverlayChip(
            palette, look, label + QStringLiteral(": needs permission (click to grant)"),
            [&app, p = key(source.permission)] {
                app.act(QStringLiteral("permission"), { { QStringLiteral("value"), p } });
            },
            parent);
    }
    chip->setObjectName(QStringLiteral("chip-") + key(source.key));
    return chip;
}

QWidget *shareChip(CopilotOverlayApp &app, QWidget *parent)
{
    const auto &reading = app.reading();
    const bool presenting = reading.flag(QStringLiteral("presentationMode"));
    const bool hiding = reading.flag(QStringLiteral("hideFromShare"));
    OverlayChip::Look look;
    look.glyph = presenting || !hiding ? OverlayGlyph::Eye : OverlayGlyph::EyeOff;
    look.on = hiding && !presenting;
    const auto tip = presenting ? QStringLiteral("Presentation mode: visible to your audience")
        : hiding                ? QStringLiteral("Hidden from screen share (click to show)")
                                : QStringLiteral("Visible in screen share (click to hide)");
    OverlayTap tap;
    if (!presenting && reading.settings().value(u"hideAllowed") != QJsonValue(false))
        tap = [&app] { app.toggle(QStringLiteral("hideFromShare")); };
    auto *chip = new OverlayChip(app.palette(), look, tip, tap, parent);
    chip->setObjectName(QStringLiteral("chip-share"));
    return chip;
}

QWidget *modeButton(CopilotOverlayApp &app, QWidget *parent)
{
    const auto palette = app.palette();
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("modeButton"));
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(QIcon(productMark(13, 2.0)));
    button->setIconSize(QSize(13, 13));
    button->setText(app.reading().modeLabel() + QStringLiteral("  ▾"));
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 8px; color: %3;"
                       " font-size: %4px; font-weight: 600; padding: 3px 8px; min-height: 0; }")
            .arg(cssColor(palette.fill), cssColor(palette.line), cssColor(palette.text))
            .arg(app.px(12)));
    QObject::connect(button, &QPushButton::clicked, &app,
        [&app] { app.setMenu(app.menu() == Menu::Mode ? Menu::None : Menu::Mode); });
    return button;
}

QWidget *header(CopilotOverlayApp &app, QWidget *parent)
{
    const auto palette = app.palette();
    const auto &reading = app.reading();
    auto *bar = new QWidget(parent);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 8, 10, 4);
    row->setSpacing(4);
    auto *handle = new QLabel(bar);
    handle->setObjectName(QStringLiteral("dragHandle"));
    handle->setPixmap(glyphIcon(OverlayGlyph::Drag, palette.faint, 16).pixmap(16, 16));
    handle->setCursor(Qt::SizeAllCursor);
    makeDragHandle(handle, {});
    row->addWidget(handle);
    row->addWidget(modeButton(app, bar));
    row->addStretch(1);
    static const Source sources[] = {
        { "mic", OverlayGlyph::Mic, "Microphone", "mic", "microphone", "micPermitted", false },
        { "systemAudio", OverlayGlyph::Speaker, "System audio", "system", "screenRecording", "screenPermitted", false },
        { "screen", OverlayGlyph::Screen, "Screen understanding", "screen", "screenRecording", "screenPermitted",
            true },
    };
    for (const auto &source : sources)
        row->addWidget(sourceChip(app, source, bar));
    auto *separator = new QWidget(bar);
    separator->setFixedSize(1, 18);
    separator->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(palette.line)));
    row->addWidget(separator);
    row->addWidget(shareChip(app, bar));
    if (reading.sessionRunning()) {
        const bool paused = reading.phase() == u"paused";
        OverlayChip::Look look;
        look.glyph = paused ? OverlayGlyph::Play : OverlayGlyph::Pause;
        if (paused)
            look.iconColor = palette.warn;
        auto *pause = new OverlayChip(
            palette, look,
            (paused ? QStringLiteral("Resume all capture (") : QStringLiteral("Pause all capture (")) + pauseKeys()
                + u')',
            [&app] { app.act(QStringLiteral("pause")); }, bar);
        pause->setObjectName(QStringLiteral("chip-pause"));
        row->addWidget(pause);
    }
    OverlayChip::Look dots;
    dots.glyph = OverlayGlyph::Dots;
    dots.on = app.menu() == Menu::Quick;
    auto *quick = new OverlayChip(
        palette, dots, QStringLiteral("Quick toggles"),
        [&app] { app.setMenu(app.menu() == Menu::Quick ? Menu::None : Menu::Quick); }, bar);
    quick->setObjectName(QStringLiteral("chip-quick"));
    row->addWidget(quick);
    OverlayChip::Look collapseLook;
    collapseLook.glyph = OverlayGlyph::Collapse;
    auto *collapse = new OverlayChip(
        palette, collapseLook, QStringLiteral("Collapse to the logo (Esc)"), [&app] { app.showView(View::Logo); }, bar);
    collapse->setObjectName(QStringLiteral("chip-collapse"));
    row->addWidget(collapse);
    return bar;
}

QWidget *statusLine(CopilotOverlayApp &app, QWidget *parent)
{
    const auto palette = app.palette();
    const auto &reading = app.reading();
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("statusLine"));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("#statusLine { border-bottom: 1px solid %1; }").arg(cssColor(palette.line)));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(12, 2, 12, 6);
    row->setSpacing(6);
    row->addWidget(new PulseDot(roleColor(palette, reading.statusRole()), reading.live(), line));
    auto *text = makeText(QString(), palette.muted, app.px(12), 400, line);
    text->setObjectName(QStringLiteral("statusText"));
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const auto copy = reading;
    app.trackStatus(text, [copy](qint64 now) { return copy.status(now); });
    row->addWidget(text, 1);
    if (reading.flag(QStringLiteral("presentationMode")))
        row->addWidget(makeBadge(
            QStringLiteral("VISIBLE TO AUDIENCE"), withOpacity(palette.alt, 0.22), palette.alt, std::nullopt, line));
    else if (reading.flag(QStringLiteral("hideFromShare")))
        row->addWidget(makeBadge(QStringLiteral("Hidden from share"), palette.fill, palette.muted, std::nullopt, line));
    if (reading.capturing())
        row->addWidget(makeBadge(QStringLiteral("REC"), palette.bad, Qt::white, std::nullopt, line));
    return line;
}

QWidget *askBar(CopilotOverlayApp &app, QWidget *parent)
{
    const auto palette = app.palette();
    const bool screenOn = app.reading().settings().value(u"screenOn") == QJsonValue(true);
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("askBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#askBar { border-bottom: 1px solid %1; }").arg(cssColor(palette.line)));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(6);
    auto *field = app.askField();
    field->setParent(bar);
    field->setPlaceholderText(QStringLiteral("Ask about the call or your screen…"));
    field->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 8px; color: %3;"
                       " padding: 6px 8px; font-size: %5px; } QLineEdit:focus { border-color: %4; }")
            .arg(cssColor(palette.fill), cssColor(palette.line), cssColor(palette.text), cssColor(palette.accent))
            .arg(app.px(13)));
    field->show();
    row->addWidget(field, 1);
    const bool included = app.includeScreen() && screenOn;
    auto *include
        = new QPushButton(included ? QStringLiteral("✓ Include screen") : QStringLiteral("Include screen"), bar);
    include->setObjectName(QStringLiteral("includeScreen"));
    include->setFocusPolicy(Qt::NoFocus);
    include->setToolTip(screenOn ? QStringLiteral("Send what is on your screen with the question")
                                 : QStringLiteral("Turn on Screen understanding first"));
    include->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 8px; color: %3;"
                       " font-size: %4px; padding: 5px 8px; min-height: 0; }")
            .arg(included ? cssColor(withOpacity(OverlayPalette::blue(), 0.22)) : QStringLiteral("transparent"),
                cssColor(included ? palette.accent : palette.line),
                cssColor(included  ? palette.text
                        : screenOn ? palette.muted
                                   : palette.faint))
            .arg(app.px(11)));
    if (screenOn)
        QObject::connect(include, &QPushButton::clicked, &app, [&app] { app.setIncludeScreen(!app.includeScreen()); });
    row->addWidget(include);
    auto *send = new QPushButton(bar);
    send->setObjectName(QStringLiteral("sendButton"));
    send->setFocusPolicy(Qt::NoFocus);
    send->setFixedSize(34, 34);
    send->setIcon(glyphIcon(OverlayGlyph::Send, Qt::white, 16));
    send->setToolTip(QStringLiteral("Send"));
    send->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 8px; }")
                            .arg(cssColor(OverlayPalette::blue())));
    QObject::connect(send, &QPushButton::clicked, &app, [&app] { app.sendQuestion(); });
    row->addWidget(send);
    return bar;
}

QWidget *transcriptView(CopilotOverlayApp &app, QWidget *parent)
{
    auto *area = new QWidget(parent);
    area->setObjectName(QStringLiteral("transcript"));
    area->setAttribute(Qt::WA_StyledBackground);
    area->setStyleSheet(QStringLiteral("#transcript { border-top: 1px solid %1; }").arg(cssColor(app.palette().line)));
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(12, 8, 12, 10);
    column->setSpacing(2);
    addTranscriptLines(app, column, app.reading().transcript(), 1);
    return area;
}

QWidget *scrollingBody(CopilotOverlayApp &app, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("panelBody"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                       " QScrollBar:vertical { width: 6px; background: transparent; margin: 2px; }"
                       " QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 20px; }"
                       " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(cssColor(app.palette().line)));
    scroll->setWidget(buildPanelBody(app, scroll));
    return scroll;
}
} // namespace

QWidget *buildPanelView(CopilotOverlayApp &app)
{
    const auto &reading = app.reading();
    const auto palette = app.palette();
    auto *card = new GlassCard(palette, reading.settings().value(u"opacity").toDouble(0.85), &app);
    card->setObjectName(QStringLiteral("panel"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header(app, card));
    column->addWidget(statusLine(app, card));
    if (reading.flag(QStringLiteral("clickThrough"))) {
        auto *hint = makeText(
            QStringLiteral("Click-through is on. Hold ") + optionKey() + QStringLiteral(" to use the overlay."),
            palette.warn, app.px(11), 400, card);
        hint->setContentsMargins(12, 4, 12, 4);
        column->addWidget(hint);
    }
    column->addWidget(askBar(app, card));
    column->addWidget(scrollingBody(app, card), 1);
    if (reading.flag(QStringLiteral("liveTranscript")) && reading.live())
        column->addWidget(transcriptView(app, card));
    if (app.menu() != Menu::None) {
        auto *menu = app.menu() == Menu::Mode ? buildModeMenu(app, card) : buildQuickMenu(app, card);
        menu->adjustSize();
        const int x = app.menu() == Menu::Mode ? 26 : CopilotOverlayApp::kPanelWidth - 8 - menu->width();
        menu->move(x, 44);
        menu->raise();
    }
    return card;
}
