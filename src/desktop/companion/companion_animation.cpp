#include "desktop/companion/companion_animation.h"

#include <algorithm>
#include <cmath>

using companion_motion::kActMs;
using companion_motion::kBobMs;
using companion_motion::kHopMs;

CompanionAnimation::CompanionAnimation(CompanionClock &clock, std::uint32_t seed, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_random(seed)
    , m_lastActive(clock.now())
{
}

CompanionAnimation::~CompanionAnimation() = default;

void CompanionAnimation::setStill(bool still)
{
    if (m_still == still)
        return;
    m_still = still;
    if (still) {
        m_hopStart = -1;
        m_strollTimer.reset();
        m_strolling = false;
        stopAct();
        setFace(0);
    }
    Q_EMIT changed();
    Q_EMIT motionChanged();
}

void CompanionAnimation::start()
{
    if (m_started)
        return;
    m_started = true;
    if (m_paused)
        return;
    scheduleFace();
    scheduleEmote();
}

void CompanionAnimation::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    if (paused) {
        m_faceTimer.reset();
        m_emoteTimer.reset();
        m_holdTimer.reset();
        m_strollTimer.reset();
        m_strolling = false;
        m_emote.clear();
        m_face = 0;
        stopAct();
    } else if (m_started) {
        scheduleFace();
        scheduleEmote();
    }
}

bool CompanionAnimation::sleeping() const
{
    return m_clock.now() - m_lastActive > kSleepAfterMs;
}

int CompanionAnimation::uniform(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(m_random);
}

void CompanionAnimation::setFace(int face)
{
    if (m_face == face)
        return;
    m_face = face;
    Q_EMIT changed();
}

void CompanionAnimation::scheduleFace()
{
    m_faceTimer = m_clock.after(kFaceMs, [this] { faceTick(); });
}

void CompanionAnimation::faceTick()
{
    if (m_still || sleeping()) {
        setFace(0);
        // The face ticks also show the sleep once its three minutes are up.
        Q_EMIT changed();
        scheduleFace();
    } else if (m_window.isPet && m_window.isPet()) {
        setFace(1);
        m_faceTimer = m_clock.after(200, [this] {
            setFace(2);
            m_faceTimer = m_clock.after(950, [this] {
                setFace(0);
                scheduleFace();
            });
        });
    } else {
        setFace((m_face + 1) % 6);
        scheduleFace();
    }
}

void CompanionAnimation::scheduleEmote()
{
    m_emoteTimer = m_clock.after((9 + uniform(0, 7)) * 1000, [this] { emoteTick(); });
}

void CompanionAnimation::emoteTick()
{
    const bool asleep = sleeping();
    if ((m_window.emoteBlocked && m_window.emoteBlocked()) || asleep) {
        if (asleep)
            Q_EMIT changed();
    } else {
        const auto &table = companion_motion::emotes();
        const auto &pick = table.at(uniform(0, int(table.size()) - 1));
        showEmote(pick.text, pick.motion, pick.motion == CompanionAct::Walk ? 3400 : 2600);
    }
    scheduleEmote();
}

void CompanionAnimation::showEmote(const QString &text, CompanionAct move, int holdMs)
{
    m_holdTimer.reset();
    m_emote = text;
    Q_EMIT changed();
    if (!m_still) {
        if (move == CompanionAct::Walk)
            stroll();
        else if (move == CompanionAct::Jump)
            hop();
        else if (move != CompanionAct::None) {
            m_motion = move;
            runAct(false);
        }
    }
    m_holdTimer = m_clock.after(holdMs, [this] {
        m_emote.clear();
        Q_EMIT changed();
    });
}

void CompanionAnimation::wake()
{
    const bool wasSleeping = sleeping();
    m_lastActive = m_clock.now();
    if (wasSleeping)
        showEmote(QStringLiteral("😃"));
}

void CompanionAnimation::touch()
{
    m_lastActive = m_clock.now();
}

void CompanionAnimation::hop()
{
    if (m_still)
        return;
    m_hopStart = m_clock.now();
    Q_EMIT motionChanged();
}

void CompanionAnimation::runAct(bool repeat)
{
    m_actStart = m_clock.now();
    m_actRepeats = repeat;
    m_actTimer.reset();
    if (!repeat) {
        m_actTimer = m_clock.after(kActMs, [this] {
            m_motion = CompanionAct::None;
            m_actStart = -1;
            Q_EMIT motionChanged();
        });
    }
    Q_EMIT motionChanged();
}

void CompanionAnimation::stopAct()
{
    m_actTimer.reset();
    m_actStart = -1;
    m_motion = CompanionAct::None;
    Q_EMIT motionChanged();
}

void CompanionAnimation::setBusy(bool busy)
{
    if (busy && m_motion == CompanionAct::None && !m_still) {
        m_motion = CompanionAct::Type;
        runAct(true);
    } else if (!busy && m_motion == CompanionAct::Type) {
        stopAct();
    }
}

void CompanionAnimation::stroll()
{
    if (m_still || !m_window.bounds || !m_window.leftRange || !m_window.moveTo)
        return;
    const QRect bounds = m_window.bounds();
    const auto [leftmost, rightmost] = m_window.leftRange();
    bool goLeft = uniform(0, 1) == 0;
    if (bounds.left() - 160 < leftmost)
        goLeft = false;
    if (bounds.left() + 160 > rightmost)
        goLeft = true;
    const int wanted = (100 + uniform(0, 139)) * (goLeft ? -1 : 1);
    // The turn rule alone lets a long stroll leave the screen on a narrow one.
    const int distance = std::clamp(bounds.left() + wanted, leftmost, std::max(leftmost, rightmost)) - bounds.left();
    m_facingLeft = goLeft;
    m_motion = CompanionAct::Walk;
    m_strolling = true;
    runAct(true);
    strollStep(1, bounds.left(), bounds.top(), distance);
}

void CompanionAnimation::strollStep(int step, int left, int top, int distance)
{
    if (step > kStrollSteps || (m_window.strollBlocked && m_window.strollBlocked())) {
        m_strollTimer.reset();
        m_strolling = false;
        stopAct();
        return;
    }
    m_window.moveTo(QPoint(left + distance * step / kStrollSteps, top));
    m_strollTimer = m_clock.after(kStrollStepMs, [=, this] { strollStep(step + 1, left, top, distance); });
}

CompanionPose CompanionAnimation::pose()
{
    const qint64 now = m_clock.now();
    if (m_bobStart < 0)
        m_bobStart = now;
    const double phase = double((now - m_bobStart) % (2 * kBobMs)) / kBobMs;
    const double b = phase <= 1 ? phase : 2 - phase;
    double h = 0;
    if (m_hopStart >= 0 && now - m_hopStart < kHopMs)
        h = double(now - m_hopStart) / kHopMs;
    else
        m_hopStart = -1;
    double a = 0;
    if (m_actStart >= 0) {
        const double t = double(now - m_actStart) / kActMs;
        a = m_actRepeats ? t - std::floor(t) : std::min(t, 1.0);
    }
    return companion_motion::pose(b, h, a, m_motion, sleeping(), m_still, m_facingLeft);
}

int CompanionAnimation::frameInterval() const
{
    if (m_still)
        return 0;
    const bool hopping = m_hopStart >= 0 && m_clock.now() - m_hopStart < kHopMs;
    if (hopping || m_motion != CompanionAct::None || m_strolling)
        return kMotionFrameMs;
    return untilTheBobMoves();
}

int CompanionAnimation::untilTheBobMoves() const
{
    if (m_bobStart < 0)
        return kIdleFrameMs;
    // Pixel art moves in whole pixels: wake when the bob reaches the next one, at most
    // about 12 times a second.
    const double k = sleeping() ? 2 : 5;
    const auto liftAt = [&](qint64 t) {
        const double phase = double((t - m_bobStart) % (2 * kBobMs)) / kBobMs;
        return std::lround(k * companion_motion::easeInOut(phase <= 1 ? phase : 2 - phase));
    };
    const qint64 now = m_clock.now();
    const long lift = liftAt(now);
    for (int wait = kIdleFrameMs; wait < 2 * kBobMs; wait += 20) {
        if (liftAt(now + wait) != lift)
            return wait;
    }
    return kIdleFrameMs;
}
