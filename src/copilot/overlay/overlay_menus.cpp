#include "copilot/overlay/copilot_overlay_app.h"
#include "copilot/overlay/overlay_controls.h"
#include "copilot/overlay/overlay_panel_parts.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {
using Menu = CopilotOverlayApp::Menu;

QWidget *menuCard(const OverlayPalette &palette, int width, QWidget *parent, const QString &name)
{
    auto *card = new QWidget(parent);
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setFixedWidth(width);
    card->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                            .arg(name, cssColor(palette.surface), cssColor(palette.line)));
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(28);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 110));
    card->setGraphicsEffect(shadow);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(2);
    return card;
}

QPushButton *menuItem(CopilotOverlayApp &app, const QString &label, const QString &subtitle, const QColor &color,
    bool selected, std::function<void()> tap, QWidget *parent)
{
    const auto palette = app.palette();
    auto *item = new QPushButton(parent);
    item->setFocusPolicy(Qt::NoFocus);
    item->setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(item);
    layout->setContentsMargins(8, 4, 8, 4);
    auto *text = new QLabel(item);
    text->setTextFormat(Qt::RichText);
    text->setText(label.toHtmlEscaped()
        + (subtitle.isEmpty() ? QString()
                              : QStringLiteral("<br><span style=\"color:%1; font-size:%2px\">%3</span>")
                                    .arg(cssColor(palette.faint))
                                    .arg(app.px(11))
                                    .arg(subtitle.toHtmlEscaped())));
    text->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: %2px; background: transparent; }")
                            .arg(cssColor(color))
                            .arg(app.px(13)));
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(text);
    item->setMinimumHeight(text->sizeHint().height() + 8);
    item->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: none; border-radius: 7px; text-align: left; }"
                       " QPushButton:hover { background: %2; }")
            .arg(selected ? cssColor(palette.line) : QStringLiteral("transparent"), cssColor(palette.fill)));
    QObject::connect(item, &QPushButton::clicked, &app, std::move(tap));
    return item;
}

void addRow(CopilotOverlayApp &app, QVBoxLayout *column, const QString &label, QWidget *control, QWidget *parent)
{
    auto *row = new QHBoxLayout();
    row->setContentsMargins(8, 3, 6, 3);
    row->addWidget(makeText(label, app.palette().text, app.px(12), 400, parent), 1);
    row->addWidget(control);
    column->addLayout(row);
}

OverlayTap toggleOf(CopilotOverlayApp &app, const char *key)
{
    return [&app, key = QString::fromLatin1(key)] { app.toggle(key); };
}

OverlaySegmented::Change sendValue(CopilotOverlayApp &app, const char *action)
{
    return [&app, action = QString::fromLatin1(action)](const QString &key) {
        app.act(action, { { QStringLiteral("value"), key } });
    };
}

QSlider *opacitySlider(CopilotOverlayApp &app, QWidget *parent)
{
    const auto palette = app.palette();
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QStringLiteral("opacitySlider"));
    slider->setFixedWidth(120);
    slider->setRange(40, 100);
    slider->setValue(qRound(app.reading().settings().value(u"opacity").toDouble(0.85) * 100));
    slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }"
        " QSlider::sub-page:horizontal { background: %2; border-radius: 2px; }"
        " QSlider::handle:horizontal { background: white; border: 1px solid %3; width: 14px;"
                                         " margin: -6px 0; border-radius: 8px; }")
                              .arg(cssColor(palette.line), cssColor(OverlayPalette::blue()), cssColor(palette.line)));
    QObject::connect(slider, &QSlider::valueChanged, &app, [&app](int value) {
        app.act(QStringLiteral("opacity"), { { QStringLiteral("value"), value / 100.0 } });
    });
    return slider;
}
} // namespace

QWidget *buildQuickMenu(CopilotOverlayApp &app, QWidget *parent)
{
    const auto &reading = app.reading();
    const auto palette = app.palette();
    auto *card = menuCard(palette, 290, parent, QStringLiteral("quickMenu"));
    auto *column = static_cast<QVBoxLayout *>(card->layout());
    const bool proactive = reading.flag(QStringLiteral("proactive"));
    const bool presenting = reading.flag(QStringLiteral("presentationMode"));
    const bool hideAllowed = reading.settings().value(u"hideAllowed") != QJsonValue(false);
    const auto level = reading.settings().value(u"proactiveLevel").toString(QStringLiteral("balanced"));
    const auto theme = reading.settings().value(u"theme").toString(QStringLiteral("system"));
    const auto switchOf = [&](const char *name, bool value, OverlayTap tap) {
        auto *control = new OverlaySwitch(palette, value, std::move(tap), card);
        control->setObjectName(QStringLiteral("switch-") + QString::fromLatin1(name));
        return control;
    };
    addRow(app, column, QStringLiteral("Proactive suggestions"),
        switchOf("proactive", proactive, toggleOf(app, "proactive")), card);
    auto *often = new OverlaySegmented(palette, level,
        { { QStringLiteral("quiet"), QStringLiteral("Quiet") }, { QStringLiteral("balanced"), QStringLiteral("Bal.") },
            { QStringLiteral("eager"), QStringLiteral("Eager") } },
        proactive ? sendValue(app, "level") : OverlaySegmented::Change(), card);
    addRow(app, column, QStringLiteral("How often"), often, card);
    addRow(app, column, QStringLiteral("Hide from screen share"),
        switchOf("hideFromShare", reading.flag(QStringLiteral("hideFromShare")) && !presenting,
            !presenting && hideAllowed ? toggleOf(app, "hideFromShare") : OverlayTap()),
        card);
    addRow(app, column, QStringLiteral("Presentation mode"),
        switchOf("presentationMode", presenting, toggleOf(app, "presentationMode")), card);
    addRow(app, column, QStringLiteral("Click-through"),
        switchOf("clickThrough", reading.flag(QStringLiteral("clickThrough")), toggleOf(app, "clickThrough")), card);
    addRow(app, column, QStringLiteral("Live transcript"),
        switchOf("liveTranscript", reading.flag(QStringLiteral("liveTranscript")), toggleOf(app, "liveTranscript")),
        card);
    addRow(app, column, QStringLiteral("Opacity"), opacitySlider(app, card), card);
    addRow(app, column, QStringLiteral("Theme"),
        new OverlaySegmented(palette, theme,
            { { QStringLiteral("system"), QStringLiteral("Auto") }, { QStringLiteral("dark"), QStringLiteral("Dark") },
                { QStringLiteral("light"), QStringLiteral("Light") } },
            sendValue(app, "theme"), card),
        card);
    if (reading.sessionRunning()) {
        auto *end = menuItem(
            app, QStringLiteral("End session"), {}, palette.bad, false,
            [&app] {
                app.act(QStringLiteral("stop"));
                app.setMenu(Menu::None);
            },
            card);
        end->setObjectName(QStringLiteral("endSession"));
        column->addWidget(end);
    }
    auto *all = menuItem(
        app, QStringLiteral("All settings…"), {}, palette.accent, false,
        [&app] {
            app.act(QStringLiteral("settings"), { { QStringLiteral("section"), QStringLiteral("copilot") } });
            app.setMenu(Menu::None);
        },
        card);
    all->setObjectName(QStringLiteral("allSettings"));
    column->addWidget(all);
    return card;
}

QWidget *buildModeMenu(CopilotOverlayApp &app, QWidget *parent)
{
    const auto palette = app.palette();
    auto *card = menuCard(palette, 250, parent, QStringLiteral("modeMenu"));
    auto *column = static_cast<QVBoxLayout *>(card->layout());
    const auto current = app.reading().settings().value(u"mode").toString(QStringLiteral("auto"));
    static const std::pair<const char *, const char *> modes[]
        = { { "auto", "Auto" }, { "meeting", "Meeting" }, { "interview", "Interview" }, { "coding", "Coding" },
              { "sales", "Sales" }, { "presentation", "Presentation" }, { "general", "General" } };
    for (const auto &[key, label] : modes) {
        const auto name = QString::fromLatin1(key);
        auto *item = menuItem(
            app, QString::fromLatin1(label), name == u"auto" ? QStringLiteral("picks from the front app") : QString(),
            palette.text, name == current,
            [&app, name] {
                app.act(QStringLiteral("mode"), { { QStringLiteral("value"), name } });
                app.setMenu(Menu::None);
            },
            card);
        item->setObjectName(QStringLiteral("mode-") + name);
        column->addWidget(item);
    }
    return card;
}
