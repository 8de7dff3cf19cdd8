// Draws the companion sprite sheets, our own pixel art, into a folder:
//   olva-draw-companions <assets/companions folder>
// robots.png is a 6 x 6 grid of 20-pixel cells: the row (look mod 6) fixes the head's
// shape, so that the faces of a row fit each other's face panel, and the column (look
// div 6) the colours and the eyes. pets.png is one row of 24 cells: three frames (eyes
// open, half shut, shut) of eight pets, grouped by frame. A fixed seed keeps them stable.
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <random>

namespace {
constexpr int kCell = 20;

struct Canvas {
    QImage &image;
    int ox;
    int oy;
    void dot(int x, int y, QColor c) const
    {
        if (x >= 0 && y >= 0 && x < kCell && y < kCell)
            image.setPixelColor(ox + x, oy + y, c);
    }
    void box(int x0, int y0, int x1, int y1, QColor c) const
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                dot(x, y, c);
    }
    // A filled box with a one-pixel outline.
    void panel(int x0, int y0, int x1, int y1, QColor fill, QColor line) const
    {
        box(x0, y0, x1, y1, line);
        box(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill);
    }
};

const QColor kLine(0x1B, 0x1E, 0x33);
const QColor kScreen(0x14, 0x17, 0x2B);

struct Palette {
    QColor body;
    QColor shade;
    QColor eye;
};

// One per column: colours and eye glow.
const Palette kPalettes[6] = {
    { QColor(0x8F, 0xA8, 0xFF), QColor(0x5B, 0x6B, 0xD6), QColor(0x7C, 0xFF, 0xE4) },
    { QColor(0xFF, 0xB0, 0x5C), QColor(0xD9, 0x7A, 0x2B), QColor(0xFF, 0xF1, 0x76) },
    { QColor(0x7E, 0xE0, 0x8A), QColor(0x3F, 0xA8, 0x5A), QColor(0xFF, 0xFF, 0xFF) },
    { QColor(0xF2, 0x85, 0xB5), QColor(0xC0, 0x4F, 0x86), QColor(0x9B, 0xE7, 0xFF) },
    { QColor(0xC9, 0xCE, 0xDB), QColor(0x86, 0x8D, 0xA3), QColor(0xFF, 0x6B, 0x6B) },
    { QColor(0xB4, 0x8C, 0xFF), QColor(0x7A, 0x53, 0xD6), QColor(0xFF, 0xD1, 0x66) },
};

// Eyes and mouth inside the face panel (columns 6..14, rows 6..10): one style per column.
void drawFace(const Canvas &c, int style, QColor eye)
{
    switch (style) {
    case 0: // round eyes, smile
        c.box(7, 7, 8, 8, eye), c.box(12, 7, 13, 8, eye), c.box(9, 10, 11, 10, eye);
        break;
    case 1: // happy arcs
        c.dot(7, 8, eye), c.dot(8, 7, eye), c.dot(9, 8, eye), c.dot(11, 8, eye), c.dot(12, 7, eye), c.dot(13, 8, eye),
            c.box(9, 10, 11, 10, eye);
        break;
    case 2: // wide visor line
        c.box(7, 7, 13, 8, eye), c.box(8, 10, 12, 10, eye);
        break;
    case 3: // tall eyes, open mouth
        c.box(7, 6, 8, 8, eye), c.box(12, 6, 13, 8, eye), c.box(10, 10, 10, 10, eye);
        break;
    case 4: // winking
        c.box(7, 7, 8, 8, eye), c.box(11, 8, 13, 8, eye), c.box(8, 10, 12, 10, eye);
        break;
    default: // one big eye
        c.box(9, 7, 11, 9, eye), c.dot(10, 8, kScreen);
        break;
    }
}

// The head of a row: the face screen always covers columns 5..15, rows 5..11, so
// that the face region of every robot in a row lies on the same screen.
void drawHead(const Canvas &c, int shape, const Palette &p)
{
    switch (shape) {
    case 0: // square head, antenna with a light
        c.panel(2, 3, 18, 13, p.body, kLine), c.box(10, 1, 10, 2, kLine), c.box(9, 0, 11, 0, p.eye);
        break;
    case 1: // dome
        c.panel(2, 4, 18, 13, p.body, kLine), c.panel(5, 1, 15, 4, p.body, kLine), c.box(6, 4, 14, 4, p.body),
            c.box(8, 2, 12, 2, p.shade);
        break;
    case 2: // round ears
        c.panel(3, 3, 17, 13, p.body, kLine), c.panel(0, 6, 3, 10, p.shade, kLine),
            c.panel(17, 6, 19, 10, p.shade, kLine);
        break;
    case 3: // twin antennae
        c.panel(2, 3, 18, 13, p.body, kLine), c.box(5, 1, 5, 2, kLine), c.box(15, 1, 15, 2, kLine),
            c.box(4, 0, 6, 0, p.eye), c.box(14, 0, 16, 0, p.eye);
        break;
    case 4: // wide head with a brim
        c.panel(1, 4, 19, 13, p.body, kLine), c.panel(3, 1, 17, 4, p.shade, kLine);
        break;
    default: // helmet with a crest and cheek bolts
        c.panel(2, 3, 18, 13, p.body, kLine), c.panel(8, 0, 12, 3, p.shade, kLine), c.dot(3, 8, p.shade),
            c.dot(17, 8, p.shade);
        break;
    }
    c.box(4, 12, 16, 12, p.shade);
    c.panel(5, 5, 15, 11, kScreen, kLine);
}

void drawBody(const Canvas &c, int shape, const Palette &p, std::mt19937 &random)
{
    c.box(8, 14, 12, 14, kLine);
    c.panel(4, 15, 16, 19, p.body, kLine);
    c.box(6, 16, 14, 17, p.shade);
    // A light on the chest, placed by the seed so the robots differ a little more.
    const int light = 7 + int(random() % 6);
    c.dot(light, 16, p.eye);
    if (shape % 2 == 0)
        c.box(2, 15, 3, 18, p.shade), c.box(17, 15, 18, 18, p.shade);
    else
        c.box(2, 15, 3, 16, p.shade), c.box(17, 15, 18, 16, p.shade);
}

QImage robots(std::mt19937 &random)
{
    QImage sheet(6 * kCell, 6 * kCell, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    for (int column = 0; column < 6; ++column) {
        for (int row = 0; row < 6; ++row) {
            const Canvas c { sheet, column * kCell, row * kCell };
            const auto &p = kPalettes[column];
            drawBody(c, row, p, random);
            drawHead(c, row, p);
            drawFace(c, column, p.eye);
        }
    }
    return sheet;
}

struct Pet {
    QColor fur;
    QColor belly;
    QColor detail;
    int kind; // 0 cat, 1 dog, 2 bunny, 3 frog, 4 owl, 5 fox, 6 panda, 7 chick
};

const Pet kPets[8] = {
    { QColor(0xF4, 0xA2, 0x61), QColor(0xFF, 0xE0, 0xC2), QColor(0xFF, 0x8F, 0xA3), 0 },
    { QColor(0xB9, 0x8B, 0x62), QColor(0xF1, 0xDD, 0xC4), QColor(0x6B, 0x45, 0x2C), 1 },
    { QColor(0xEE, 0xEE, 0xF5), QColor(0xFF, 0xC9, 0xDA), QColor(0xFF, 0x8F, 0xB1), 2 },
    { QColor(0x6C, 0xCB, 0x5F), QColor(0xC8, 0xF2, 0xB0), QColor(0xE2, 0x5C, 0x5C), 3 },
    { QColor(0x8A, 0x6E, 0xC9), QColor(0xD9, 0xCC, 0xF5), QColor(0xFF, 0xC1, 0x4D), 4 },
    { QColor(0xF0, 0x78, 0x2F), QColor(0xFF, 0xF3, 0xE6), QColor(0x3A, 0x2A, 0x22), 5 },
    { QColor(0xF7, 0xF7, 0xF7), QColor(0xFF, 0xFF, 0xFF), QColor(0x2B, 0x2B, 0x33), 6 },
    { QColor(0xFF, 0xD8, 0x4D), QColor(0xFF, 0xF0, 0xA8), QColor(0xFF, 0x9A, 0x3C), 7 },
};

void drawEars(const Canvas &c, const Pet &pet)
{
    switch (pet.kind) {
    case 0: // pointed
    case 5:
        c.box(4, 3, 6, 5, kLine), c.box(5, 4, 6, 5, pet.fur), c.box(14, 3, 16, 5, kLine), c.box(14, 4, 15, 5, pet.fur);
        break;
    case 1: // floppy
        c.panel(2, 5, 5, 12, pet.detail, kLine), c.panel(15, 5, 18, 12, pet.detail, kLine);
        break;
    case 2: // long
        c.panel(5, 0, 8, 6, pet.fur, kLine), c.panel(12, 0, 15, 6, pet.fur, kLine), c.box(6, 1, 7, 4, pet.belly),
            c.box(13, 1, 14, 4, pet.belly);
        break;
    case 3: // eye bumps
        c.panel(4, 3, 8, 7, pet.fur, kLine), c.panel(12, 3, 16, 7, pet.fur, kLine);
        break;
    case 4: // tufts
        c.box(4, 3, 5, 5, kLine), c.box(15, 3, 16, 5, kLine);
        break;
    case 6: // round black
        c.box(4, 3, 7, 6, pet.detail), c.box(13, 3, 16, 6, pet.detail);
        break;
    default: // a feather on top
        c.box(10, 2, 10, 4, kLine), c.dot(9, 2, kLine);
        break;
    }
}

// Frame 0 open, 1 half shut, 2 shut.
void drawPetEyes(const Canvas &c, const Pet &pet, int frame)
{
    const int lx = 7;
    const int rx = 12;
    if (pet.kind == 6)
        c.box(6, 7, 9, 10, pet.detail), c.box(11, 7, 14, 10, pet.detail), c.box(5, 10, 6, 11, pet.fur),
            c.box(14, 10, 15, 11, pet.fur);
    if (pet.kind == 4)
        c.panel(5, 6, 9, 10, pet.belly, kLine), c.panel(11, 6, 15, 10, pet.belly, kLine);
    const QColor eye = pet.kind == 6 ? QColor(0xFF, 0xFF, 0xFF) : kLine;
    if (frame == 0) {
        c.box(lx, 7, lx + 1, 9, eye), c.box(rx, 7, rx + 1, 9, eye);
        c.dot(lx, 7, pet.kind == 6 ? kLine : QColor(0xFF, 0xFF, 0xFF));
        c.dot(rx, 7, pet.kind == 6 ? kLine : QColor(0xFF, 0xFF, 0xFF));
    } else if (frame == 1) {
        c.box(lx, 8, lx + 1, 9, eye), c.box(rx, 8, rx + 1, 9, eye);
    } else {
        c.box(lx - 1, 9, lx + 2, 9, eye), c.box(rx - 1, 9, rx + 2, 9, eye);
    }
}

void drawPetMouth(const Canvas &c, const Pet &pet)
{
    switch (pet.kind) {
    case 1:
    case 5:
    case 6:
        c.box(9, 11, 11, 12, kLine), c.dot(10, 13, kLine);
        break;
    case 4:
    case 7:
        c.box(9, 11, 11, 11, pet.detail), c.dot(10, 12, pet.detail);
        break;
    case 3:
        c.box(7, 12, 13, 12, kLine);
        break;
    default:
        c.dot(10, 11, pet.detail), c.dot(9, 12, kLine), c.dot(11, 12, kLine);
        break;
    }
}

void drawPet(const Canvas &c, const Pet &pet, int frame)
{
    drawEars(c, pet);
    c.panel(3, 4, 17, 15, pet.fur, kLine);
    c.panel(5, 14, 15, 19, pet.fur, kLine);
    c.box(7, 15, 13, 18, pet.belly);
    c.box(5, 10, 6, 11, pet.kind == 3 || pet.kind == 7 ? pet.belly : pet.detail.lighter(140));
    c.box(14, 10, 15, 11, pet.kind == 3 || pet.kind == 7 ? pet.belly : pet.detail.lighter(140));
    if (pet.kind == 5)
        c.box(4, 11, 8, 14, pet.belly), c.box(12, 11, 16, 14, pet.belly);
    drawPetEyes(c, pet, frame);
    drawPetMouth(c, pet);
}

QImage pets()
{
    QImage sheet(24 * kCell, kCell, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    for (int frame = 0; frame < 3; ++frame)
        for (int pet = 0; pet < 8; ++pet)
            drawPet(Canvas { sheet, (frame * 8 + pet) * kCell, 0 }, kPets[pet], frame);
    return sheet;
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: olva-draw-companions <assets/companions folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    std::mt19937 random(20261216);
    const bool ok = robots(random).save(folder.filePath(QStringLiteral("robots.png")))
        && pets().save(folder.filePath(QStringLiteral("pets.png")));
    if (!ok)
        std::fprintf(stderr, "could not write the sheets into %s\n", argv[1]);
    return ok ? 0 : 1;
}
