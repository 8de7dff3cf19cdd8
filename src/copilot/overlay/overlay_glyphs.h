#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// The overlay's small line icons, drawn rather than taken from a font that may lack them.
enum class OverlayGlyph {
    Mic,
    Speaker,
    Screen,
    Eye,
    EyeOff,
    Pause,
    Play,
    Dots,
    Expand,
    Collapse,
    Close,
    Send,
    Note,
    Drag,
    Copy,
    Redo,
    Deeper
};

void paintGlyph(QPainter &painter, const QRectF &box, OverlayGlyph glyph, const QColor &color);
QIcon glyphIcon(OverlayGlyph glyph, const QColor &color, int size);
