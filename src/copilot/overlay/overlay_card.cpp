#include "copilot/overlay/copilot_overlay_app.h"
#include "copilot/overlay/overlay_controls.h"
#include "copilot/overlay/overlay_panel_parts.h"
#include "copilot/overlay/overlay_views.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct Tab final {
    QString key;
    QString label;
};

QList<Tab> tabsOf(const QJsonObject &card)
{
    QList<Tab> tabs { { QStringLiteral("answer"), QStringLiteral("Answer") } };
    if (!card.value(u"points").toArray().isEmpty())
        tabs.append({ QStringLiteral("points"), QStringLiteral("Talking points") });
    if (!card.value(u"follow_up").toString().isEmpty())
        tabs.append({ QStringLiteral("follow"), QStringLiteral("Follow-up") });
    if (!card.value(u"code").toString().isEmpty())
        tabs.append({ QStringLiteral("code"), QStringLiteral("Code") });
    return tabs;
}

QString shownText(const QJsonObject &card, const QString &tab)
{
    if (tab == u"points") {
        QStringList points;
        for (const auto &point : card.value(u"points").toArray())
            points.append(QStringLiteral("•  ") + overlay_text::textForm(point));
        return points.join(u'\n');
    }
    if (tab == u"follow")
        return card.value(u"follow_up").toString();
    if (tab == u"code")
        return card.value(u"code").toString();
    const auto answer = card.value(u"answer");
    return answer.isString() ? answer.toString() : card.value(u"title").toString();
}

QWidget *tabRow(CopilotOverlayApp &app, const QList<Tab> &tabs, const QString &selected, QWidget *parent)
{
    const auto palette = app.palette();
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (const auto &tab : tabs) {
        auto *button = new QPushButton(tab.label, row);
        button->setObjectName(QStringLiteral("tab-") + tab.key);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        const bool on = tab.key == selected;
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                           " padding: 3px 8px; font-size: %3px; min-height: 0; }")
                .arg(on ? cssColor(palette.line) : QStringLiteral("transparent"),
                    cssColor(on ? palette.text : palette.muted))
                .arg(app.px(11)));
        QObject::connect(button, &QPushButton::clicked, &app, [&app, key = tab.key] { app.setTab(key); });
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return row;
}

QLabel *shownLabel(CopilotOverlayApp &app, const QString &text, bool code, QWidget *parent)
{
    const auto palette = app.palette();
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("cardText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (code) {
        label->setStyleSheet(
            QStringLiteral("QLabel { font-family: Menlo, 'DejaVu Sans Mono', monospace; font-size: %1px;"
                           " color: %2; background: rgba(0,0,0,0.28); border-radius: 6px; padding: 8px; }")
                .arg(app.px(11.5))
                .arg(cssColor(palette.text)));
    } else {
        label->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: %2px; background: transparent; }")
                                 .arg(cssColor(palette.text))
                                 .arg(app.px(13)));
    }
    return label;
}

QWidget *confidenceLine(CopilotOverlayApp &app, const QJsonObject &card, QWidget *parent)
{
    const auto palette = app.palette();
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const auto level = overlay_text::confidenceLevel(card.value(u"confidence"));
    const bool sure = card.value(u"confidence").toDouble(0.0) >= 0.5;
    auto *text = makeText(QStringLiteral("● ") + level + QStringLiteral(" confidence"),
        sure ? palette.good : palette.warn, app.px(11), 400, line);
    text->setObjectName(QStringLiteral("confidence"));
    row->addWidget(text);
    for (const auto &source : card.value(u"sources").toArray())
        row->addWidget(makeBadge(overlay_text::textForm(source), Qt::transparent, palette.muted, palette.line, line));
    row->addStretch(1);
    return line;
}

QWidget *actionsRow(CopilotOverlayApp &app, const QJsonObject &card, const QString &shown, QWidget *parent)
{
    const auto palette = app.palette();
    auto *actions = new QWidget(parent);
    actions->setObjectName(QStringLiteral("cardActions"));
    actions->setAttribute(Qt::WA_StyledBackground);
    actions->setStyleSheet(QStringLiteral("#cardActions { border-top: 1px solid %1; }").arg(cssColor(palette.line)));
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 6, 0, 0);
    row->setSpacing(2);
    const auto id = card.value(u"id").toString();
    const auto feedback = [&app, id](const char *kind) {
        return [&app, id, kind = QString::fromLatin1(kind)] {
            app.act(QStringLiteral("feedback"), { { QStringLiteral("card"), id }, { QStringLiteral("kind"), kind } });
        };
    };
    const auto copy = feedback("copy");
    auto *copyButton = makeTextButton(
        palette, OverlayGlyph::Copy, QStringLiteral("Copy"),
        [&app, shown, copy] {
            app.copyText(shown);
            copy();
        },
        actions);
    copyButton->setObjectName(QStringLiteral("copyButton"));
    const auto trigger = card.value(u"trigger").toObject().value(u"text");
    const auto again
        = trigger.isString() && !trigger.toString().isEmpty() ? trigger.toString() : card.value(u"title").toString();
    auto *regenerate = makeTextButton(
        palette, OverlayGlyph::Redo, QStringLiteral("Regenerate"),
        [&app, again] {
            app.act(QStringLiteral("ask"), { { QStringLiteral("q"), again } });
        },
        actions);
    regenerate->setObjectName(QStringLiteral("regenerateButton"));
    auto *deeper
        = makeTextButton(palette, OverlayGlyph::Deeper, QStringLiteral("Go deeper"), feedback("deeper"), actions);
    deeper->setObjectName(QStringLiteral("deeperButton"));
    auto *dismiss
        = makeIconButton(palette, OverlayGlyph::Close, QStringLiteral("Dismiss"), feedback("dismiss"), actions);
    dismiss->setObjectName(QStringLiteral("dismissButton"));
    row->addWidget(copyButton);
    row->addWidget(regenerate);
    row->addWidget(deeper);
    row->addStretch(1);
    row->addWidget(dismiss);
    return actions;
}
} // namespace

QWidget *buildCardView(CopilotOverlayApp &app, const QJsonObject &card, QWidget *parent)
{
    const auto palette = app.palette();
    auto *frame = new QWidget(parent);
    frame->setObjectName(QStringLiteral("cardView"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("#cardView { border: 1px solid %1; border-radius: 10px; background: %2; }")
                             .arg(cssColor(palette.line), cssColor(palette.fill)));
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 10, 12, 8);
    column->setSpacing(8);
    const auto tabs = tabsOf(card);
    QString selected = QStringLiteral("answer");
    for (const auto &tab : tabs) {
        if (tab.key == app.tab())
            selected = tab.key;
    }
    const auto shown = shownText(card, selected);
    column->addWidget(tabRow(app, tabs, selected, frame));
    column->addWidget(shownLabel(app, shown, selected == u"code", frame));
    column->addWidget(confidenceLine(app, card, frame));
    column->addWidget(actionsRow(app, card, shown, frame));
    return frame;
}
