#include "copilot/overlay/overlay_controls.h"

#include "copilot/overlay/overlay_motion.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace {
constexpr int kToolTipDelayMs = 400;

// Runs a tap action on a plain click of the widget it watches.
class TapFilter final : public QObject {
public:
    TapFilter(QWidget *widget, OverlayTap tap)
        : QObject(widget)
        , m_tap(std::move(tap))
    {
        widget->installEventFilter(this);
        widget->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
                const auto tap = m_tap; // the tap may rebuild the view this filter lives in
                tap();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    OverlayTap m_tap;
};

void connectTap(QAbstractButton *button, OverlayTap tap)
{
    if (tap)
        QObject::connect(button, &QAbstractButton::clicked, button, [tap = std::move(tap)] { tap(); });
}
} // namespace

QString cssColor(const QColor &color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

QLabel *makeBadge(const QString &text, const QColor &background, const QColor &foreground, std::optional<QColor> border,
    QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border: %3; border-radius: 5px;"
                       " padding: 1px 5px; font-size: 10px; font-weight: 700; letter-spacing: 0.3px; }")
            .arg(cssColor(background), cssColor(foreground),
                border ? QStringLiteral("1px solid ") + cssColor(*border) : QStringLiteral("none")));
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

QLabel *makeText(const QString &text, const QColor &color, int pixelSize, int weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: %2px; font-weight: %3; background: transparent; }")
            .arg(cssColor(color))
            .arg(pixelSize)
            .arg(weight));
    return label;
}

OverlayChip::OverlayChip(const OverlayPalette &palette, Look look, const QString &tip, OverlayTap tap, QWidget *parent)
    : QAbstractButton(parent)
    , m_palette(palette)
    , m_look(std::move(look))
    , m_tap(std::move(tap))
{
    setFixedSize(28, 28);
    setToolTip(tip);
    setToolTipDuration(-1);
    setAccessibleName(tip);
    setFocusPolicy(Qt::NoFocus);
    setCursor(m_tap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_tap) {
            const auto tap = m_tap;
            tap();
        }
    });
    Q_UNUSED(kToolTipDelayMs)
}

void OverlayChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_look.dim ? 0.45 : 1.0);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(m_look.on ? withOpacity(m_palette.accent, 0.5) : m_palette.line, 1));
    painter.setBrush(m_look.on ? withOpacity(OverlayPalette::blue(), 0.26) : m_palette.fill);
    painter.drawRoundedRect(box, 8, 8);
    const QColor icon = m_look.iconColor.value_or(m_look.on ? m_palette.text : m_palette.muted);
    const QRectF glyphBox(QPointF(6.5, 6.5), QSizeF(15, 15));
    paintGlyph(painter, glyphBox, m_look.glyph, icon);
    if (m_look.struck) {
        painter.save();
        painter.translate(box.center());
        painter.rotate(-0.78 * 180 / M_PI);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_palette.bad);
        painter.drawRect(QRectF(-9.5, -0.8, 19, 1.6));
        painter.restore();
    }
    if (m_look.dotColor) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*m_look.dotColor);
        painter.drawEllipse(QRectF(width() - 8, 3, 5, 5));
    }
}

OverlaySwitch::OverlaySwitch(const OverlayPalette &palette, bool value, OverlayTap tap, QWidget *parent)
    : QAbstractButton(parent)
    , m_palette(palette)
{
    setCheckable(true);
    setChecked(value);
    setEnabled(bool(tap));
    setFixedSize(36, 20);
    setCursor(tap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_knob.setStartValue(value ? 1.0 : 0.0);
    m_knob.setEndValue(value ? 1.0 : 0.0);
    m_knob.setDuration(160);
    connect(&m_knob, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // The host answers with a new state; until then the knob shows the wish.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        m_knob.setStartValue(m_knob.currentValue());
        m_knob.setEndValue(on ? 1.0 : 0.0);
        m_knob.setDuration(OverlayMotion::reducedMotion() ? 0 : 160);
        m_knob.start();
    });
    connectTap(this, std::move(tap));
}

void OverlaySwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    const qreal position = m_knob.currentValue().isValid() ? m_knob.currentValue().toReal() : (isChecked() ? 1 : 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? OverlayPalette::blue() : withOpacity(m_palette.faint, 0.5));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(2 + position * 16, 2, 16, 16));
}

OverlaySegmented::OverlaySegmented(const OverlayPalette &palette, const QString &value,
    const QList<std::pair<QString, QString>> &options, Change change, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("segmented"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#segmented { border: 1px solid %1; border-radius: 8px; }").arg(cssColor(palette.line)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (const auto &[key, label] : options) {
        auto *segment = new QPushButton(label, this);
        const bool selected = key == value;
        segment->setObjectName(QStringLiteral("segment-") + key);
        segment->setFocusPolicy(Qt::NoFocus);
        segment->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                           " padding: 2px 7px; font-size: 11px; min-height: 0; }")
                .arg(selected ? cssColor(OverlayPalette::blue()) : QStringLiteral("transparent"),
                    selected ? QStringLiteral("white") : cssColor(palette.muted)));
        if (change)
            connect(segment, &QPushButton::clicked, this, [change, key = key] { change(key); });
        row->addWidget(segment);
    }
    setEnabled(bool(change));
    if (!change) {
        auto *dim = new QGraphicsOpacityEffect(this);
        dim->setOpacity(0.45);
        setGraphicsEffect(dim);
    }
}

QAbstractButton *makeTextButton(const OverlayPalette &palette, std::optional<OverlayGlyph> glyph, const QString &label,
    OverlayTap tap, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(label);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    if (glyph) {
        button->setIcon(glyphIcon(*glyph, palette.muted, 13));
        button->setIconSize(QSize(13, 13));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    button->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; font-size: 12px; border: none; background: transparent;"
                       " padding: 3px 4px; } QToolButton:hover { background: %2; border-radius: 6px; }")
            .arg(cssColor(palette.muted), cssColor(palette.fill)));
    connectTap(button, std::move(tap));
    return button;
}

QAbstractButton *makeFilledButton(const QString &label, OverlayTap tap, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                         " padding: 5px 14px; font-size: 12px; font-weight: 600; min-height: 0; }")
                              .arg(cssColor(OverlayPalette::blue())));
    connectTap(button, std::move(tap));
    return button;
}

QAbstractButton *makeIconButton(
    const OverlayPalette &palette, OverlayGlyph glyph, const QString &tip, OverlayTap tap, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(glyphIcon(glyph, palette.muted, 15));
    button->setIconSize(QSize(15, 15));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 12px; padding: 4px; background: transparent; }"
                       " QToolButton:hover { background: %1; }")
            .arg(cssColor(palette.fill)));
    connectTap(button, std::move(tap));
    return button;
}

void onTap(QWidget *widget, OverlayTap tap)
{
    new TapFilter(widget, std::move(tap));
}
