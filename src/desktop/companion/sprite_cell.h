#pragma once

#include <QRectF>

class QPainter;

// Which cell of which sheet draws a companion's look (0..35 robots, 36..43 pets).
struct SpriteCell final {
    enum class Sheet { Robots, Pets };
    Sheet sheet = Sheet::Robots;
    int column = 0;
    int row = 0;
    // A robot's face other than its own: the column whose face region is drawn over it.
    int faceColumn = -1;

    bool operator==(const SpriteCell &) const = default;
};

namespace companion_sprite {
constexpr int kRobotLooks = 36;
constexpr int kLooks = 44;

// Looks outside 0..43 have no cell: a negative one draws the first robot, a larger one
// the first pet, so a figure always shows.
SpriteCell cellFor(int appearance, int face);
// The face region of a robot drawn in `square`: where another robot's face goes.
QRectF faceClip(const QRectF &square);
// Draws the look in `square` (nearest pixel, as pixel art).
void draw(QPainter &painter, const QRectF &square, int appearance, int face);
} // namespace companion_sprite
