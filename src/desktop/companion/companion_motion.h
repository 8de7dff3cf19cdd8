#pragma once

#include <QList>
#include <QString>

// The body motions of the companion figure.
enum class CompanionAct { None, Wave, Dance, Jump, Spin, Walk, Type };

// Where the figure is drawn this frame, relative to its rest position.
struct CompanionPose final {
    double lift = 0; // pixels up
    double dx = 0;
    double tilt = 0; // radians
    double mirror = 1; // horizontal scale about the centre

    bool operator==(const CompanionPose &) const = default;
};

struct CompanionEmote final {
    QString text;
    CompanionAct motion;
};

namespace companion_motion {
constexpr int kBobMs = 2400;
constexpr int kHopMs = 420;
constexpr int kActMs = 1600;

// The cubic Bezier timing curve through (0.42, 0) and (0.58, 1).
double easeInOut(double t);
// b, h, a: the bob, hop and act clocks' values from 0 to 1.
CompanionPose pose(double b, double h, double a, CompanionAct motion, bool sleeping, bool still, bool facingLeft);
// The emotes the figure picks from at random.
const QList<CompanionEmote> &emotes();
} // namespace companion_motion
