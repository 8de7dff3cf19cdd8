#include "copilot/overlay/overlay_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
// Every glyph is drawn in a 16 × 16 box.
void eye(QPainter &p, bool crossed)
{
    QPainterPath lid;
    lid.moveTo(1, 8);
    lid.quadTo(8, 1, 15, 8);
    lid.quadTo(8, 15, 1, 8);
    p.drawPath(lid);
    p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
    if (crossed)
        p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
}

void dots(QPainter &p, bool grid)
{
    p.save();
    p.setBrush(p.pen().color());
    p.setPen(Qt::NoPen);
    const QList<QPointF> row { { 3, 8 }, { 8, 8 }, { 13, 8 } };
    const QList<QPointF> block { { 6, 3 }, { 10, 3 }, { 6, 8 }, { 10, 8 }, { 6, 13 }, { 10, 13 } };
    for (const auto &centre : grid ? block : row)
        p.drawEllipse(centre, 1.4, 1.4);
    p.restore();
}

void filled(QPainter &p, const QPolygonF &shape)
{
    p.save();
    p.setBrush(p.pen().color());
    p.drawPolygon(shape);
    p.restore();
}

void draw(QPainter &p, OverlayGlyph glyph)
{
    switch (glyph) {
    case OverlayGlyph::Mic:
        p.drawRoundedRect(QRectF(5.5, 1.5, 5, 8.5), 2.5, 2.5);
        p.drawArc(QRectF(3, 4, 10, 9), 180 * 16, 180 * 16);
        p.drawLine(QPointF(8, 13), QPointF(8, 15));
        break;
    case OverlayGlyph::Speaker:
        filled(p, QPolygonF({ { 2, 6 }, { 5, 6 }, { 9, 2.5 }, { 9, 13.5 }, { 5, 10 }, { 2, 10 } }));
        p.drawArc(QRectF(7, 4.5, 6, 7), -50 * 16, 100 * 16);
        p.drawArc(QRectF(7, 2, 9, 12), -50 * 16, 100 * 16);
        break;
    case OverlayGlyph::Screen:
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 9), 1.5, 1.5);
        p.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
        p.drawLine(QPointF(8, 11.5), QPointF(8, 14.5));
        break;
    case OverlayGlyph::Eye:
    case OverlayGlyph::EyeOff:
        eye(p, glyph == OverlayGlyph::EyeOff);
        break;
    case OverlayGlyph::Pause:
        filled(p, QPolygonF(QRectF(4, 3, 2.8, 10)));
        filled(p, QPolygonF(QRectF(9.2, 3, 2.8, 10)));
        break;
    case OverlayGlyph::Play:
        filled(p, QPolygonF({ { 4.5, 2.5 }, { 13, 8 }, { 4.5, 13.5 } }));
        break;
    case OverlayGlyph::Dots:
        dots(p, false);
        break;
    case OverlayGlyph::Drag:
        dots(p, true);
        break;
    case OverlayGlyph::Expand:
        p.drawPolyline(QPolygonF({ { 4, 6 }, { 8, 10 }, { 12, 6 } }));
        break;
    case OverlayGlyph::Collapse:
        p.drawPolyline(QPolygonF({ { 9.5, 2.5 }, { 13.5, 2.5 }, { 13.5, 6.5 } }));
        p.drawPolyline(QPolygonF({ { 6.5, 13.5 }, { 2.5, 13.5 }, { 2.5, 9.5 } }));
        p.drawLine(QPointF(13.5, 2.5), QPointF(9.5, 6.5));
        p.drawLine(QPointF(2.5, 13.5), QPointF(6.5, 9.5));
        break;
    case OverlayGlyph::Close:
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case OverlayGlyph::Send:
        p.drawLine(QPointF(2.5, 8), QPointF(13, 8));
        p.drawPolyline(QPolygonF({ { 8.5, 3.5 }, { 13, 8 }, { 8.5, 12.5 } }));
        break;
    case OverlayGlyph::Note:
        p.drawRoundedRect(QRectF(3, 1.5, 10, 13), 1.5, 1.5);
        for (const qreal y : { 5.0, 8.0, 11.0 })
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
        break;
    case OverlayGlyph::Copy:
        p.drawRoundedRect(QRectF(5, 5, 9, 9.5), 1.5, 1.5);
        p.drawPolyline(QPolygonF({ { 3, 11 }, { 2, 11 }, { 2, 2 }, { 10, 2 }, { 10, 3 } }));
        break;
    case OverlayGlyph::Redo:
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 290 * 16);
        p.drawPolyline(QPolygonF({ { 9.5, 1.5 }, { 11, 3.7 }, { 8.6, 5 } }));
        break;
    case OverlayGlyph::Deeper:
        p.drawEllipse(QRectF(2, 2, 9, 9));
        p.drawLine(QPointF(9.8, 9.8), QPointF(14, 14));
        break;
    }
}
} // namespace

void paintGlyph(QPainter &painter, const QRectF &box, OverlayGlyph glyph, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / 16.0, box.height() / 16.0);
    QPen pen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    draw(painter, glyph);
    painter.restore();
}

QIcon glyphIcon(OverlayGlyph glyph, const QColor &color, int size)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintGlyph(painter, QRectF(0, 0, size, size), glyph, color);
    return QIcon(pixmap);
}
