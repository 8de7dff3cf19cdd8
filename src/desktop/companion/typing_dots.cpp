#include "desktop/companion/typing_dots.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr int kDot = 6;
constexpr int kMargin = 2;
} // namespace

TypingDots::TypingDots(bool still, QWidget *parent)
    : QWidget(parent)
    , m_still(still)
{
    setFixedSize(3 * (kDot + 2 * kMargin), kDot + 4);
    m_frames.setInterval(40);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_clock.start();
}

double TypingDots::rise(int index, double t)
{
    double phase = std::fmod(t - 0.18 * index, 1.0);
    if (phase < 0)
        phase += 1;
    return 3 * std::clamp(std::sin(std::numbers::pi * phase), 0.0, 1.0);
}

void TypingDots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x9A, 0xA0, 0xC3));
    const double t = m_still ? 0 : double(m_clock.elapsed() % kCycleMs) / kCycleMs;
    for (int i = 0; i < 3; ++i) {
        const double lift = m_still ? 0 : rise(i, t);
        painter.drawEllipse(QRectF(kMargin + i * (kDot + 2 * kMargin), 3 - lift + 1, kDot, kDot));
    }
}

void TypingDots::showEvent(QShowEvent *)
{
    if (!m_still)
        m_frames.start();
}

void TypingDots::hideEvent(QHideEvent *)
{
    m_frames.stop();
}
