#include "copilot/overlay/overlay_motion.h"

#include "copilot/overlay/overlay_palette.h"
#include "platform/reduced_motion.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {
bool g_reducedMotion = false;

qint64 sinceStart()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed();
}

constexpr int kFrameMs = 33;
} // namespace

OverlayMotion::OverlayMotion(int periodMs, bool reverses, QWidget *parent)
    : QWidget(parent)
    , m_periodMs(periodMs)
    , m_reverses(reverses)
{
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void OverlayMotion::setReducedMotion(bool reduced)
{
    g_reducedMotion = reduced;
}

bool OverlayMotion::reducedMotion()
{
    return g_reducedMotion;
}

QCoro::Task<> OverlayMotion::followDesktop(bool appHoldsStill)
{
    setReducedMotion(appHoldsStill);
    const std::optional<bool> desktop = co_await desktopReducesMotion();
    setReducedMotion(appHoldsStill || desktop.value_or(false));
}

void OverlayMotion::setWanted(bool wanted)
{
    m_wanted = wanted;
    check();
}

void OverlayMotion::check()
{
    const bool run = m_wanted && !g_reducedMotion && isVisible();
    if (run && !m_timer.isActive())
        m_timer.start();
    else if (!run)
        m_timer.stop();
}

qreal OverlayMotion::t(qreal stillValue) const
{
    if (!m_timer.isActive())
        return stillValue;
    const qreal cycle = qreal(sinceStart() % (m_reverses ? 2 * m_periodMs : m_periodMs)) / m_periodMs;
    return cycle <= 1.0 ? cycle : 2.0 - cycle;
}

void OverlayMotion::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    check();
}

void OverlayMotion::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    check();
}

PulseDot::PulseDot(QColor color, bool live, QWidget *parent)
    : OverlayMotion(1600, false, parent)
    , m_color(std::move(color))
    , m_live(live)
{
    setFixedSize(20, 20);
    setWanted(live);
}

void PulseDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    painter.setPen(Qt::NoPen);
    if (m_live) {
        const qreal t = this->t(0.0);
        painter.setBrush(withOpacity(m_color, (1.0 - t) * 0.6));
        painter.drawEllipse(centre, 4 + 6 * t, 4 + 6 * t);
    }
    painter.setBrush(m_color);
    painter.drawEllipse(centre, 4, 4);
}

StatusRing::StatusRing(QColor color, bool live, QWidget *parent)
    : OverlayMotion(1800, true, parent)
    , m_color(std::move(color))
    , m_live(live)
{
    setWanted(live);
}

void StatusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal t = this->t(1.0);
    // The ring circles the 52-pixel logo; its glow spills into the margin around it.
    constexpr qreal radius = (52 - 2.5) / 2;
    const QPointF centre = QRectF(rect()).center();
    if (m_live) {
        QRadialGradient glow(centre, radius + 10);
        glow.setColorAt(radius / (radius + 10), withOpacity(m_color, 0.35 * t));
        glow.setColorAt(1.0, Qt::transparent);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius + 10, radius + 10);
    }
    QColor stroke = m_color;
    stroke.setAlphaF(0.55 + 0.45 * t);
    painter.setPen(QPen(stroke, 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
}

ShimmerBar::ShimmerBar(qreal widthFraction, QColor color, QWidget *parent)
    : OverlayMotion(1100, false, parent)
    , m_fraction(widthFraction)
    , m_color(std::move(color))
{
    setFixedHeight(10);
    setWanted(true);
}

void ShimmerBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(0, 0, width() * m_fraction, 10);
    // The sweep runs from x = 3t − 1 to 3t in the bar's −1…1 coordinates.
    const qreal t = this->t(0.5);
    const auto toX = [&](qreal aligned) { return bar.left() + (aligned + 1) / 2 * bar.width(); };
    QLinearGradient sweep(toX(3 * t - 1), 0, toX(3 * t), 0);
    sweep.setColorAt(0, m_color);
    sweep.setColorAt(0.5, withOpacity(m_color, 0.9));
    sweep.setColorAt(1, m_color);
    painter.setPen(Qt::NoPen);
    painter.setBrush(sweep);
    painter.drawRoundedRect(bar, 5, 5);
}
