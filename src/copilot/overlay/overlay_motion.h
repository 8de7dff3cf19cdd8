#pragma once

#include <QColor>
#include <QCoroTask>
#include <QTimer>
#include <QWidget>

// A control drawn from a clock value t in [0, 1]. The clock runs only while its control
// asks for it, is on screen and the desktop does not ask to reduce motion; its phase
// comes from one process-wide time, so a control rebuilt with the same inputs goes on
// where the old one was.
class OverlayMotion : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OverlayMotion)

public:
    OverlayMotion(int periodMs, bool reverses, QWidget *parent = nullptr);
    bool isRunning() const { return m_timer.isActive(); }
    // The desktop's wish, read once per window.
    static void setReducedMotion(bool reduced);
    static bool reducedMotion();
    // Holds still at once when the application's own setting says so, then asks the
    // desktop; either asking for stillness wins.
    static QCoro::Task<> followDesktop(bool appHoldsStill);

protected:
    void setWanted(bool wanted);
    // The clock's value, or `stillValue` while stopped.
    qreal t(qreal stillValue) const;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void check();

    int m_periodMs;
    bool m_reverses;
    bool m_wanted = false;
    QTimer m_timer;
};

// An 8 × 8 disc; while live a glow pulses out of it.
class PulseDot final : public OverlayMotion {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PulseDot)

public:
    PulseDot(QColor color, bool live, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    bool m_live;
};

// The circle round the floating logo, breathing while live.
class StatusRing final : public OverlayMotion {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusRing)

public:
    StatusRing(QColor color, bool live, QWidget *parent = nullptr);
    const QColor &color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    bool m_live;
};

// A placeholder bar with a highlight sweeping left to right.
class ShimmerBar final : public OverlayMotion {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShimmerBar)

public:
    ShimmerBar(qreal widthFraction, QColor color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_fraction;
    QColor m_color;
};
