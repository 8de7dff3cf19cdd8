#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace speech_bubble {
constexpr double kMaxWidth = 196;
// The bubble for `text`, anchored at the bottom centre of `area`.
QRectF bounds(const QRectF &area, const QString &text);
// A white box, rounded but for its bottom-left corner, with a light shadow and up
// to two centred lines of dark text.
void paint(QPainter &painter, const QRectF &area, const QString &text, double opacity);
} // namespace speech_bubble
