#include "copilot/overlay/copilot_overlay_app.h"
#include "copilot/overlay/overlay_controls.h"
#include "copilot/overlay/overlay_motion.h"
#include "copilot/overlay/overlay_panel_parts.h"
#include "copilot/overlay/overlay_views.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kHistoryRows = 6;

QWidget *box(const OverlayPalette &palette, QWidget *parent, const QString &name, bool filled = false)
{
    auto *frame = new QWidget(parent);
    frame->setObjectName(name);
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(
        QStringLiteral("#%1 { border: 1px solid %2; border-radius: 10px; background: %3; }")
            .arg(name, cssColor(palette.line), filled ? cssColor(palette.fill) : QStringLiteral("transparent")));
    return frame;
}

struct EmptyCard final {
    QString text;
    QString action;
    OverlayTap onAction;
    QString secondary;
    OverlayTap onSecondary;
};

QWidget *empty(CopilotOverlayApp &app, const EmptyCard &card, QWidget *parent)
{
    const auto palette = app.palette();
    auto *frame = box(palette, parent, QStringLiteral("emptyCard"));
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    auto *text = makeText(card.text, palette.muted, app.px(13), 400, frame);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    if (card.action.isEmpty())
        return frame;
    auto *row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(makeFilledButton(card.action, card.onAction, frame));
    if (!card.secondary.isEmpty())
        row->addWidget(makeTextButton(palette, std::nullopt, card.secondary, card.onSecondary, frame));
    row->addStretch(1);
    column->addLayout(row);
    return frame;
}

QWidget *question(CopilotOverlayApp &app, const QString &label, const QString &text, QWidget *parent)
{
    if (text.isEmpty())
        return nullptr;
    const auto palette = app.palette();
    auto *block = new QWidget(parent);
    block->setObjectName(QStringLiteral("question"));
    block->setAttribute(Qt::WA_StyledBackground);
    block->setStyleSheet(QStringLiteral("#question { border-left: 2px solid %1; }").arg(cssColor(palette.alt)));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(10, 2, 4, 2);
    column->setSpacing(2);
    column->addWidget(makeText(label, palette.alt, app.px(11), 600, block));
    auto *body = makeText(text, palette.text, app.px(13), 400, block);
    body->setWordWrap(true);
    body->setMaximumHeight(body->fontMetrics().lineSpacing() * 4 + 4);
    column->addWidget(body);
    return block;
}

QWidget *shimmerCard(CopilotOverlayApp &app, QWidget *parent)
{
    const auto palette = app.palette();
    auto *frame = box(palette, parent, QStringLiteral("shimmerCard"), true);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    for (const qreal width : { 0.92, 0.8, 0.6 })
        column->addWidget(new ShimmerBar(width, palette.line, frame));
    return frame;
}

QWidget *meetingLink(CopilotOverlayApp &app, const QString &label, const QJsonObject &meeting, QWidget *parent)
{
    const auto palette = app.palette();
    auto *frame = box(palette, parent, QStringLiteral("meetingLink"));
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 8, 10, 8);
    auto *glyph = new QLabel(frame);
    glyph->setPixmap(glyphIcon(OverlayGlyph::Note, palette.muted, 14).pixmap(14, 14));
    row->addWidget(glyph);
    const auto title = meeting.value(u"title").toString();
    auto *text = new QLabel(frame);
    text->setTextFormat(Qt::RichText);
    text->setText(
        QStringLiteral("%1 · <b>%2</b>")
            .arg(label.toHtmlEscaped(), (title.isEmpty() ? QStringLiteral("Copilot session") : title).toHtmlEscaped()));
    text->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: %2px; }").arg(cssColor(palette.text)).arg(app.px(12)));
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(text, 1);
    row->addWidget(makeText(QStringLiteral("Open"), palette.accent, app.px(12), 600, frame));
    const auto id = overlay_text::textForm(meeting.value(u"id"));
    onTap(frame, [&app, id] { app.act(QStringLiteral("openMeeting"), { { QStringLiteral("id"), id } }); });
    return frame;
}

QWidget *readyRow(CopilotOverlayApp &app, QWidget *parent)
{
    const auto palette = app.palette();
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto live = app.reading().map(QStringLiteral("liveMeeting"));
    const auto text = live
        ? QStringLiteral("Olva is in “") + live->value(u"title").toString()
            + QStringLiteral("”. Ask anything about it, or start a session.")
        : QStringLiteral("Ask anything, or start a session to listen to your call. Sessions are saved to Meetings.");
    auto *label = makeText(text, palette.muted, app.px(12), 400, row);
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    auto *start = makeFilledButton(
        QStringLiteral("Start"), [&app] { app.act(QStringLiteral("start")); }, row);
    start->setObjectName(QStringLiteral("startButton"));
    layout->addWidget(start);
    return row;
}

QWidget *banner(CopilotOverlayApp &app, QWidget *parent)
{
    const auto palette = app.palette();
    auto *label = makeText(QStringLiteral("Live transcription is unavailable right now. You can still ask questions."),
        palette.warn, app.px(12), 400, parent);
    label->setObjectName(QStringLiteral("banner"));
    label->setWordWrap(true);
    label->setStyleSheet(label->styleSheet()
        + QStringLiteral(" QLabel { background: %1; border-radius: 8px; padding: 8px; }")
              .arg(cssColor(withOpacity(palette.warn, 0.14))));
    return label;
}

QWidget *history(CopilotOverlayApp &app, const QList<QJsonObject> &cards, QWidget *parent)
{
    const auto palette = app.palette();
    auto *block = new QWidget(parent);
    block->setObjectName(QStringLiteral("history"));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(makeText(QStringLiteral("EARLIER"), palette.faint, app.px(10), 600, block));
    for (const auto &card : cards.mid(0, kHistoryRows)) {
        auto *row = new QHBoxLayout();
        row->addWidget(
            kindBadge(palette, card.value(u"kind").toString(QStringLiteral("info")), block), 0, Qt::AlignTop);
        auto *title = makeText(card.value(u"title").toString(), palette.text, app.px(12), 400, block);
        title->setWordWrap(true);
        title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 4);
        row->addWidget(title, 1);
        column->addLayout(row);
    }
    return block;
}

void addIf(QVBoxLayout *column, QWidget *widget)
{
    if (widget)
        column->addWidget(widget);
}

void liveBody(CopilotOverlayApp &app, QVBoxLayout *column, QWidget *parent)
{
    const auto &reading = app.reading();
    const auto cards = reading.cards();
    const auto thinking = reading.map(QStringLiteral("thinking"));
    if (thinking) {
        addIf(column,
            question(app, overlay_text::questionLabel(thinking->value(u"kind").toString()),
                thinking->value(u"text").toString(), parent));
        column->addWidget(shimmerCard(app, parent));
    } else if (!cards.isEmpty()) {
        const auto trigger = cards.first().value(u"trigger").toObject();
        addIf(column,
            question(app, overlay_text::questionLabel(trigger.value(u"kind").toString()),
                trigger.value(u"text").toString(), parent));
        column->addWidget(buildCardView(app, cards.first(), parent));
    } else {
        column->addWidget(empty(app,
            { reading.flag(QStringLiteral("proactive"))
                    ? QStringLiteral("Listening. Suggestions appear when they would help.")
                    : QStringLiteral("Proactive suggestions are off. Ask below.") },
            parent));
    }
    if (reading.text(QStringLiteral("stt")) == u"unavailable")
        column->addWidget(banner(app, parent));
    if (cards.size() > 1)
        column->addWidget(history(app, cards.mid(1), parent));
    if (const auto meeting = reading.map(QStringLiteral("meeting")))
        column->addWidget(meetingLink(app, QStringLiteral("Saving to Meetings"), *meeting, parent));
}
} // namespace

QWidget *buildPanelBody(CopilotOverlayApp &app, QWidget *parent)
{
    const auto &reading = app.reading();
    auto *body = new QWidget(parent);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(10);
    const auto phase = reading.phase();
    const auto act = [&app](const char *name, QJsonObject extra = {}) {
        return [&app, name = QString::fromLatin1(name), extra] { app.act(name, extra); };
    };
    const QJsonObject copilotSection { { QStringLiteral("section"), QStringLiteral("copilot") } };
    if (phase == u"off" || phase == u"ready") {
        column->addWidget(readyRow(app, body));
        if (const auto saved = reading.map(QStringLiteral("lastSaved")))
            column->addWidget(meetingLink(app, QStringLiteral("Saved to Meetings"), *saved, body));
    } else if (phase == u"error") {
        const auto problem = reading.state().value(u"problem");
        column->addWidget(empty(app,
            { problem.isString() ? problem.toString() : QStringLiteral("Olva Copilot stopped."),
                QStringLiteral("Try again"), act("start"), QStringLiteral("Settings"),
                act("settings", copilotSection) },
            body));
    } else if (phase == u"needsPermission") {
        column->addWidget(empty(app,
            { QStringLiteral("Olva needs microphone access to listen."), QStringLiteral("Grant access"),
                act("permission", { { QStringLiteral("value"), QStringLiteral("microphone") } }) },
            body));
    } else if (phase == u"connecting") {
        column->addWidget(shimmerCard(app, body));
    } else if (phase == u"paused") {
        column->addWidget(empty(app,
            { QStringLiteral("Capture is paused. Nothing is being recorded or sent."), QStringLiteral("Resume"),
                act("pause") },
            body));
    } else {
        liveBody(app, column, body);
    }
    column->addStretch(1);
    return body;
}
