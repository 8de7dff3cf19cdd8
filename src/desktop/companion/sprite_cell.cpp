#include "desktop/companion/sprite_cell.h"

#include <QImage>
#include <QPainter>

namespace companion_sprite {
namespace {
int positiveMod(int value, int divisor)
{
    return ((value % divisor) + divisor) % divisor;
}

const QImage &sheet(SpriteCell::Sheet which)
{
    static const QImage robots(QStringLiteral(":/assets/companions/robots.png"));
    static const QImage pets(QStringLiteral(":/assets/companions/pets.png"));
    return which == SpriteCell::Sheet::Pets ? pets : robots;
}

void drawCell(QPainter &painter, const QRectF &square, SpriteCell::Sheet which, int column, int row)
{
    const auto &image = sheet(which);
    const int columns = which == SpriteCell::Sheet::Pets ? 24 : 6;
    if (image.isNull())
        return;
    const double cell = double(image.width()) / columns;
    painter.drawImage(square, image, QRectF(column * cell, row * cell, cell, cell));
}
} // namespace

SpriteCell cellFor(int appearance, int face)
{
    if (appearance < 0)
        appearance = 0;
    else if (appearance >= kLooks)
        appearance = kRobotLooks;
    if (appearance >= kRobotLooks)
        return { SpriteCell::Sheet::Pets, appearance - kRobotLooks + positiveMod(face, 3) * 8, 0 };
    SpriteCell cell { SpriteCell::Sheet::Robots, appearance / 6, appearance % 6 };
    if (face != 0)
        cell.faceColumn = positiveMod(cell.column + face, 6);
    return cell;
}

QRectF faceClip(const QRectF &square)
{
    return QRectF(square.x() + 0.29 * square.width(), square.y() + 0.30 * square.height(), 0.48 * square.width(),
        0.22 * square.height());
}

void draw(QPainter &painter, const QRectF &square, int appearance, int face)
{
    const auto cell = cellFor(appearance, face);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    drawCell(painter, square, cell.sheet, cell.column, cell.row);
    if (cell.faceColumn >= 0) {
        painter.setClipRect(faceClip(square), Qt::IntersectClip);
        drawCell(painter, square, cell.sheet, cell.faceColumn, cell.row);
    }
    painter.restore();
}
} // namespace companion_sprite
