#include "desktop/companion/companion_motion.h"

#include <cmath>
#include <numbers>

namespace companion_motion {
namespace {
constexpr double kPi = std::numbers::pi;

double bezier(double p1, double p2, double s)
{
    const double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}
} // namespace

double easeInOut(double t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // x(s) rises monotonically: bisect for the s where x(s) = t.
    double low = 0;
    double high = 1;
    for (int i = 0; i < 30; ++i) {
        const double mid = (low + high) / 2;
        (bezier(0.42, 0.58, mid) < t ? low : high) = mid;
    }
    return bezier(0, 1, (low + high) / 2);
}

CompanionPose pose(double b, double h, double a, CompanionAct motion, bool sleeping, bool still, bool facingLeft)
{
    CompanionPose p;
    p.mirror = facingLeft ? -1 : 1;
    if (still)
        return p;
    p.lift = (sleeping ? 2 : 5) * easeInOut(b) + 18 * std::sin(kPi * h);
    switch (motion) {
    case CompanionAct::Wave:
        p.tilt = 0.18 * std::sin(6 * kPi * a);
        break;
    case CompanionAct::Dance:
        p.dx = 10 * std::sin(4 * kPi * a);
        p.tilt = 0.14 * std::sin(8 * kPi * a);
        p.lift += 6 * std::abs(std::sin(8 * kPi * a));
        break;
    case CompanionAct::Spin:
        p.mirror *= std::cos(2 * kPi * a);
        break;
    case CompanionAct::Walk:
        p.tilt = 0.06 * std::sin(8 * kPi * a);
        p.lift += 5 * std::abs(std::sin(8 * kPi * a));
        break;
    case CompanionAct::Type:
        p.dx = 1.5 * std::sin(20 * kPi * a);
        break;
    case CompanionAct::None:
    case CompanionAct::Jump:
        break;
    }
    return p;
}

const QList<CompanionEmote> &emotes()
{
    using A = CompanionAct;
    static const QList<CompanionEmote> table {
        { QStringLiteral("👋 Hello!"), A::Wave },
        { QStringLiteral("💃"), A::Dance },
        { QStringLiteral("🎵 La la la"), A::Dance },
        { QStringLiteral("🎉"), A::Jump },
        { QStringLiteral("✨"), A::Spin },
        { QStringLiteral("🌟"), A::Spin },
        { QStringLiteral("❤️"), A::Jump },
        { QStringLiteral("😄"), A::Jump },
        { QStringLiteral("☕ Coffee break"), A::None },
        { QStringLiteral("📖 Reading…"), A::None },
        { QStringLiteral("🤔 Hmm…"), A::None },
        { QStringLiteral("💡 Idea!"), A::Jump },
        { QStringLiteral("😎"), A::None },
        { QStringLiteral("🍪 Snack time"), A::None },
        { QStringLiteral("🙌"), A::Wave },
        { QStringLiteral("🚶 Stretching legs"), A::Walk },
        { QStringLiteral("🚶"), A::Walk },
    };
    return table;
}
} // namespace companion_motion
