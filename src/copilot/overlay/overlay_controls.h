#pragma once

#include "copilot/overlay/overlay_glyphs.h"
#include "copilot/overlay/overlay_palette.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QVariantAnimation>

#include <functional>
#include <optional>

class QHBoxLayout;

using OverlayTap = std::function<void()>;

// A small label: rounded, bold 10 px text on a background, optionally outlined.
QLabel *makeBadge(const QString &text, const QColor &background, const QColor &foreground,
    std::optional<QColor> border = std::nullopt, QWidget *parent = nullptr);
// A label in one colour and pixel size; `weight` as QFont::Weight.
QLabel *makeText(const QString &text, const QColor &color, int pixelSize, int weight = 400, QWidget *parent = nullptr);

// A 28 × 28 icon button of the panel's header. Without a tap action it does not react.
class OverlayChip final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OverlayChip)

public:
    struct Look final {
        OverlayGlyph glyph = OverlayGlyph::Dots;
        bool on = false;
        bool struck = false;
        bool dim = false;
        std::optional<QColor> iconColor;
        std::optional<QColor> dotColor;
    };
    OverlayChip(
        const OverlayPalette &palette, Look look, const QString &tip, OverlayTap tap, QWidget *parent = nullptr);
    const Look &look() const { return m_look; }
    bool reacts() const { return bool(m_tap); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OverlayPalette m_palette;
    Look m_look;
    OverlayTap m_tap;
};

// A pill with a knob that slides to the right when on. Without a tap action it is dimmed
// and does not react.
class OverlaySwitch final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OverlaySwitch)

public:
    OverlaySwitch(const OverlayPalette &palette, bool value, OverlayTap tap, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OverlayPalette m_palette;
    QVariantAnimation m_knob;
};

// A row of labelled segments; the one whose key is the value is filled.
class OverlaySegmented final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OverlaySegmented)

public:
    using Change = std::function<void(const QString &key)>;
    OverlaySegmented(const OverlayPalette &palette, const QString &value,
        const QList<std::pair<QString, QString>> &options, Change change, QWidget *parent = nullptr);
};

// A flat button: an optional glyph and a label, for the card's actions and menus.
QAbstractButton *makeTextButton(const OverlayPalette &palette, std::optional<OverlayGlyph> glyph, const QString &label,
    OverlayTap tap, QWidget *parent = nullptr);
// A filled button in the fixed blue.
QAbstractButton *makeFilledButton(const QString &label, OverlayTap tap, QWidget *parent = nullptr);
// A round glyph button with a tooltip.
QAbstractButton *makeIconButton(
    const OverlayPalette &palette, OverlayGlyph glyph, const QString &tip, OverlayTap tap, QWidget *parent = nullptr);
// A widget that runs `tap` when clicked anywhere on it.
void onTap(QWidget *widget, OverlayTap tap);
QString cssColor(const QColor &color);
