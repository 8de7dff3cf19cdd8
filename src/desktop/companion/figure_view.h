#pragma once

#include "desktop/companion/companion_motion.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

class CompanionWindow;
class QPushButton;

// The collapsed companion: the speech bubble, the animated figure and its shadow, and
// the pop-up menu. Frames run only while the figure moves and the window shows, and
// only the part of the window that changed is repainted.
class FigureView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FigureView)

public:
    static constexpr int kFigureSize = 150;
    static constexpr int kBubbleHeight = 52;
    static constexpr int kCrossFadeMs = 180;
    static constexpr int kLongPressMs = 500;

    explicit FigureView(CompanionWindow &window, QWidget *parent = nullptr);

    QWidget *menu() const { return m_menu; }
    // Frames drawn since start: what a test reads to see that nothing is redrawn.
    int framesPainted() const { return m_framesPainted; }
    bool ticking() const { return m_frames.isActive(); }
    QRect figureRect() const;

    // The window's state changed: bubble, face, dimming, menu, frame rate.
    void refresh();
    void updateFrameRate();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void tick();
    QRectF bubbleArea() const;
    QRectF spriteSquare() const;
    QRect drawnFigureRect(const CompanionPose &pose) const;
    void startCrossFade(const QString &from);
    QImage bubbleImage(const QString &text) const;
    void buildMenu();
    void placeMenu();

    CompanionWindow &m_window;
    QTimer m_frames;
    CompanionPose m_pose;
    QRect m_figureDrawn;
    QString m_bubble;
    QString m_fadingFrom;
    QImage m_bubbleImage;
    QImage m_fadingImage;
    QElapsedTimer m_fade;
    int m_face = 0;
    bool m_dim = false;
    int m_framesPainted = 0;
    QWidget *m_menu = nullptr;
    QPushButton *m_chatItem = nullptr;
    // Pointer gestures.
    QTimer m_longPress;
    QPoint m_pressAt;
    QPoint m_windowAtPress;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_longPressed = false;
};
