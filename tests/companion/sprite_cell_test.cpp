#include "desktop/companion/sprite_cell.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
using Sheet = SpriteCell::Sheet;

TEST(SpriteCell, EveryLookAndFaceHasItsCell)
{
    const struct {
        const char *what;
        int look;
        int face;
        SpriteCell cell;
    } cases[] = {
        { "look 0: the top-left robot", 0, 0, { Sheet::Robots, 0, 0 } },
        { "look 7: column 1, row 1", 7, 0, { Sheet::Robots, 1, 1 } },
        { "look 35: column 5, row 5", 35, 0, { Sheet::Robots, 5, 5 } },
        { "look 14 face 3 wears the face of column 5", 14, 3, { Sheet::Robots, 2, 2, 5 } },
        { "a robot's faces wrap around its row", 35, 4, { Sheet::Robots, 5, 5, 3 } },
        { "look 36: the first pet", 36, 0, { Sheet::Pets, 0, 0 } },
        { "look 36 face 1", 36, 1, { Sheet::Pets, 8, 0 } },
        { "look 36 face 2", 36, 2, { Sheet::Pets, 16, 0 } },
        { "look 43", 43, 0, { Sheet::Pets, 7, 0 } },
        { "look 43 face 1", 43, 1, { Sheet::Pets, 15, 0 } },
        { "look 43 face 2", 43, 2, { Sheet::Pets, 23, 0 } },
        { "a pet's faces repeat every three", 40, 5, { Sheet::Pets, 4 + 16, 0 } },
        { "below 0: the first robot", -3, 0, { Sheet::Robots, 0, 0 } },
        { "44 and above: the first pet", 44, 0, { Sheet::Pets, 0, 0 } },
        { "far above: the first pet, blinking", 9000, 1, { Sheet::Pets, 8, 0 } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(companion_sprite::cellFor(c.look, c.face), c.cell) << c.what;
}

TEST(SpriteCell, TheFaceRegionIsTheMiddleOfTheHead)
{
    EXPECT_EQ(companion_sprite::faceClip(QRectF(0, 0, 100, 100)), QRectF(29, 30, 48, 22));
    EXPECT_EQ(companion_sprite::faceClip(QRectF(10, 20, 150, 150)), QRectF(10 + 43.5, 20 + 45, 72, 33));
}

QImage drawn(int look, int face, int size = 150)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    companion_sprite::draw(painter, QRectF(0, 0, size, size), look, face);
    return image;
}

TEST(SpriteCell, TheSheetsShip36RobotsAnd8PetsThatDiffer)
{
    QList<QImage> looks;
    for (int look = 0; look < 44; ++look) {
        const auto image = drawn(look, 0, 20);
        EXPECT_FALSE(image.isNull());
        for (int other = 0; other < looks.size(); ++other)
            EXPECT_NE(image, looks[other]) << "look " << look << " equals look " << other;
        looks.append(image);
    }
}

TEST(SpriteCell, ARobotFaceChangesOnlyTheFaceRegion)
{
    const auto own = drawn(14, 0);
    const auto borrowed = drawn(14, 3);
    const auto donor = drawn(5 * 6 + 2, 0); // column 5, row 2
    const QRect face = companion_sprite::faceClip(QRectF(0, 0, 150, 150)).toAlignedRect();
    EXPECT_NE(own, borrowed);
    int outside = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 150; ++x) {
            const QPoint p(x, y);
            if (face.adjusted(1, 1, -1, -1).contains(p))
                EXPECT_EQ(borrowed.pixel(p), donor.pixel(p)) << x << "," << y;
            else if (!face.contains(p) && own.pixel(p) != borrowed.pixel(p))
                ++outside;
        }
    EXPECT_EQ(outside, 0);
}
} // namespace
