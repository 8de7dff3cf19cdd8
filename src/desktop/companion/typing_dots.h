#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// Three grey dots with a wave running through them while the person works; level and
// without a timer when still.
class TypingDots final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TypingDots)

public:
    static constexpr int kCycleMs = 1100;

    explicit TypingDots(bool still, QWidget *parent = nullptr);
    // How far dot `index` is raised at clock value `t` (0..1), in pixels.
    static double rise(int index, double t);
    bool ticking() const { return m_frames.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool m_still;
    QTimer m_frames;
    QElapsedTimer m_clock;
};
