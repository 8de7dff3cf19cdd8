#pragma once

#include "desktop/companion/companion_clock.h"
#include "desktop/companion/companion_motion.h"

#include <QObject>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

// What makes the companion figure look alive: the face and emote schedules, the bob,
// hop and body-motion clocks, sleep after three minutes without a touch, the typing
// fidget and strolls along the screen. It keeps time through a CompanionClock and
// draws every random choice from one seeded source, so a test can replay it.
class CompanionAnimation final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompanionAnimation)

public:
    static constexpr qint64 kSleepAfterMs = 180000;
    static constexpr int kFaceMs = 5200;
    static constexpr int kStrollSteps = 60;
    static constexpr int kStrollStepMs = 45;
    static constexpr int kIdleFrameMs = 83; // at most about 12 frames a second while only bobbing
    static constexpr int kMotionFrameMs = 33;

    // What the animation reads of the window around it and does to it.
    struct Window final {
        std::function<bool()> emoteBlocked; // chat open, busy, calling, review, hover or no person
        std::function<bool()> strollBlocked; // chat open, hover, menu or content gone
        std::function<bool()> isPet;
        std::function<QRect()> bounds;
        // The leftmost and rightmost left edge the window may have on its screen.
        std::function<std::pair<int, int>()> leftRange;
        std::function<void(QPoint)> moveTo;
    };

    CompanionAnimation(CompanionClock &clock, std::uint32_t seed, QObject *parent = nullptr);
    ~CompanionAnimation() override;

    void setWindow(Window window) { m_window = std::move(window); }
    // Reduced motion: no strolls, hops or body motions, faces stay 0; emote texts remain.
    void setStill(bool still);
    // Starts the face and emote schedules; once.
    void start();
    // A hidden window runs no timer: the schedules stop and pick up again when shown.
    void setPaused(bool paused);

    bool still() const { return m_still; }
    bool sleeping() const;
    const QString &emote() const { return m_emote; }
    CompanionAct motion() const { return m_motion; }
    bool facingLeft() const { return m_facingLeft; }
    int face() const { return m_face; }
    bool strolling() const { return m_strolling; }

    void showEmote(const QString &text, CompanionAct move = CompanionAct::Jump, int holdMs = 2400);
    // A pointer gesture over the figure: wakes it with a smile when it slept.
    void wake();
    // An interaction that is not a gesture (a busy panel, a new message, a review).
    void touch();
    // One hop unless still.
    void hop();
    // The typing fidget follows the person's busy flag.
    void setBusy(bool busy);
    void stroll();

    // The figure's pose now (starts the bob on the first call).
    CompanionPose pose();
    // Milliseconds between frames the figure needs now; 0 when nothing moves.
    int frameInterval() const;

Q_SIGNALS:
    // The bubble, the face or the dimming may have changed: redraw.
    void changed();
    // A motion started or ended: the frame rate may change.
    void motionChanged();

private:
    void scheduleFace();
    void faceTick();
    void scheduleEmote();
    void emoteTick();
    void runAct(bool repeat);
    void stopAct();
    void strollStep(int step, int left, int top, int distance);
    int uniform(int low, int high);
    void setFace(int face);
    int untilTheBobMoves() const;

    CompanionClock &m_clock;
    std::mt19937 m_random;
    Window m_window;
    bool m_still = false;
    bool m_started = false;
    bool m_paused = false;
    QString m_emote;
    CompanionAct m_motion = CompanionAct::None;
    bool m_facingLeft = false;
    int m_face = 0;
    qint64 m_lastActive;
    std::unique_ptr<CompanionTimer> m_faceTimer;
    std::unique_ptr<CompanionTimer> m_emoteTimer;
    std::unique_ptr<CompanionTimer> m_holdTimer;
    std::unique_ptr<CompanionTimer> m_actTimer;
    std::unique_ptr<CompanionTimer> m_strollTimer;
    qint64 m_bobStart = -1;
    qint64 m_hopStart = -1;
    qint64 m_actStart = -1;
    bool m_actRepeats = false;
    bool m_strolling = false;
};
