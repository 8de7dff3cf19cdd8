#pragma once

#include <QColor>

// The overlay's eleven colours, one set for the dark look and one for the light.
struct OverlayPalette final {
    QColor surface, text, muted, faint, line, accent, good, warn, bad, alt, fill;

    static OverlayPalette dark();
    static OverlayPalette light();
    // The palette a theme choice ("dark", "light", "system" or missing) stands for.
    static OverlayPalette forTheme(const QString &theme, bool systemDark);
    // The one blue that marks active controls whatever the palette.
    static QColor blue() { return QColor(0x4B, 0x57, 0xE8); }
};

// `color` at `opacity` of its own alpha.
QColor withOpacity(QColor color, qreal opacity);
