#include "desktop/companion/figure_view.h"

#include "desktop/companion/companion_window.h"
#include "desktop/companion/speech_bubble.h"
#include "desktop/companion/sprite_cell.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace {
constexpr int kShadowGap = 14;

QTransform poseTransform(const CompanionPose &pose, const QPointF &centre)
{
    QTransform t;
    t.translate(pose.dx, -pose.lift);
    t.translate(centre.x(), centre.y());
    t.rotateRadians(pose.tilt);
    t.scale(pose.mirror, 1);
    t.translate(-centre.x(), -centre.y());
    return t;
}

// Pixel art moves in whole pixels: a pose that rounds to the same one needs no frame.
bool samePixels(const CompanionPose &a, const CompanionPose &b)
{
    return std::lround(a.lift) == std::lround(b.lift) && std::lround(a.dx) == std::lround(b.dx)
        && std::lround(a.tilt * 150) == std::lround(b.tilt * 150)
        && std::lround(a.mirror * 40) == std::lround(b.mirror * 40);
}
} // namespace

FigureView::FigureView(CompanionWindow &window, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, &FigureView::tick);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(kLongPressMs);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        m_longPressed = true;
        m_window.animation().wake();
        m_window.setMenuOpen(true);
    });
    connect(&window.animation(), &CompanionAnimation::motionChanged, this, &FigureView::updateFrameRate);
    buildMenu();
}

void FigureView::buildMenu()
{
    m_menu = new QWidget(this);
    m_menu->setObjectName(QStringLiteral("companionMenu"));
    m_menu->setAttribute(Qt::WA_StyledBackground);
    m_menu->setStyleSheet(QStringLiteral(
        "#companionMenu { background: white; border-radius: 10px; border: 1px solid #D9DCE8; }"
        "#companionMenu QPushButton { background: transparent; color: #23263A; border: none; text-align: left;"
        " padding: 6px 10px; font-size: 12px; border-radius: 6px; }"
        "#companionMenu QPushButton:hover { background: #EEF0FA; }"));
    auto *layout = new QVBoxLayout(m_menu);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    const auto add = [&](const QString &label, auto action) {
        auto *item = new QPushButton(label, m_menu);
        item->setCursor(Qt::PointingHandCursor);
        connect(item, &QPushButton::clicked, this, action);
        layout->addWidget(item);
        return item;
    };
    add(QStringLiteral("↗  Open in Olva"), [this] {
        m_window.setMenuOpen(false);
        m_window.act(QStringLiteral("team"));
    });
    m_chatItem = add(QString(), [this] {
        m_window.setMenuOpen(false);
        m_window.open();
    });
    add(QStringLiteral("🙈  Hide"), [this] {
        m_window.setMenuOpen(false);
        m_window.hide();
    });
    m_menu->hide();
}

void FigureView::placeMenu()
{
    m_menu->adjustSize();
    m_menu->move((width() - m_menu->width()) / 2, 4);
}

QRectF FigureView::spriteSquare() const
{
    const double left = (width() - kFigureSize) / 2.0;
    return QRectF(left, height() - kShadowGap - kFigureSize, kFigureSize, kFigureSize);
}

QRectF FigureView::bubbleArea() const
{
    const auto sprite = spriteSquare();
    return QRectF(0, sprite.top() - kBubbleHeight, width(), kBubbleHeight);
}

QRect FigureView::drawnFigureRect(const CompanionPose &pose) const
{
    const auto square = spriteSquare();
    return poseTransform(pose, square.center()).mapRect(square).toAlignedRect().adjusted(-2, -2, 2, 2);
}

QRect FigureView::figureRect() const
{
    return drawnFigureRect(m_pose);
}

void FigureView::refresh()
{
    const QString label = QStringLiteral("Open chat with ") + m_window.name();
    if (accessibleName() != label) {
        setAccessibleName(label);
        m_chatItem->setText(QStringLiteral("💬  Chat with ") + m_window.name());
    }
    const QString bubble = m_window.menuOpen() ? QString() : m_window.bubble();
    if (bubble != m_bubble) {
        startCrossFade(m_bubble);
        m_bubble = bubble;
        m_bubbleImage = bubbleImage(bubble);
        update(bubbleArea().toAlignedRect());
    }
    const int face = m_window.animation().face();
    const bool dim = m_window.animation().sleeping();
    if (face != m_face || dim != m_dim) {
        m_face = face;
        m_dim = dim;
        update(m_figureDrawn);
    }
    if (m_menu->isVisible() != m_window.menuOpen()) {
        placeMenu();
        m_menu->setVisible(m_window.menuOpen());
    }
    updateFrameRate();
}

QImage FigureView::bubbleImage(const QString &text) const
{
    // Drawn once per text: the cross-fade and later repaints only blend the image.
    const qreal ratio = devicePixelRatioF();
    QImage image((bubbleArea().size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    speech_bubble::paint(painter, QRectF(QPointF(), bubbleArea().size()), text, 1);
    return image;
}

void FigureView::startCrossFade(const QString &from)
{
    m_fadingFrom = from;
    m_fadingImage = m_bubbleImage;
    m_fade.start();
}

void FigureView::updateFrameRate()
{
    int interval = m_window.animation().frameInterval();
    if (m_fade.isValid() && m_fade.elapsed() < kCrossFadeMs)
        interval = interval == 0 ? CompanionAnimation::kMotionFrameMs
                                 : std::min(interval, int(CompanionAnimation::kMotionFrameMs));
    if (!isVisible() || interval == 0) {
        m_frames.stop();
        return;
    }
    if (!m_frames.isActive() || m_frames.interval() != interval)
        m_frames.start(interval);
}

void FigureView::tick()
{
    if (m_fade.isValid()) {
        if (m_fade.elapsed() >= kCrossFadeMs)
            m_fade.invalidate();
        update(bubbleArea().toAlignedRect());
    }
    const auto pose = m_window.animation().pose();
    if (!samePixels(pose, m_pose)) {
        const QRect next = drawnFigureRect(pose);
        update(m_figureDrawn.united(next));
        m_pose = pose;
    }
    updateFrameRate();
}

void FigureView::paintEvent(QPaintEvent *)
{
    ++m_framesPainted;
    QPainter painter(this);
    const auto area = bubbleArea();
    if (m_fade.isValid()) {
        const double t = std::min(1.0, m_fade.elapsed() / double(kCrossFadeMs));
        painter.setOpacity(1 - t);
        painter.drawImage(area.topLeft(), m_fadingImage);
        painter.setOpacity(t);
        painter.drawImage(area.topLeft(), m_bubbleImage);
        painter.setOpacity(1);
    } else {
        painter.drawImage(area.topLeft(), m_bubbleImage);
    }
    const auto square = spriteSquare();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 0x22));
    painter.drawEllipse(QPointF(square.center().x(), square.bottom() + kShadowGap / 2.0), 35, 4);
    // The pose of the last tick: a repaint of another part must not tear the figure.
    painter.setTransform(poseTransform(m_pose, square.center()));
    painter.setOpacity(m_dim ? 0.85 : 1.0);
    companion_sprite::draw(painter, square, m_window.appearance(), m_face);
}

void FigureView::showEvent(QShowEvent *)
{
    m_pose = m_window.animation().pose();
    m_figureDrawn = drawnFigureRect(m_pose);
    updateFrameRate();
}

void FigureView::hideEvent(QHideEvent *)
{
    m_frames.stop();
}

void FigureView::resizeEvent(QResizeEvent *)
{
    placeMenu();
    m_bubbleImage = bubbleImage(m_bubble);
    m_fadingImage = bubbleImage(m_fadingFrom);
}

void FigureView::enterEvent(QEnterEvent *)
{
    m_window.animation().wake();
    m_window.setHover(true);
}

void FigureView::leaveEvent(QEvent *)
{
    m_window.setHover(false);
}

void FigureView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        m_window.animation().wake();
        m_window.setMenuOpen(!m_window.menuOpen());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_dragging = false;
    m_longPressed = false;
    m_pressAt = event->globalPosition().toPoint();
    m_windowAtPress = window()->pos();
    m_longPress.start();
}

void FigureView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPoint moved = event->globalPosition().toPoint() - m_pressAt;
    if (!m_dragging && moved.manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        m_longPress.stop();
        m_window.animation().wake();
        m_window.setMenuOpen(false);
        // The window manager moves the window when it can; otherwise we follow the pointer.
        if (auto *handle = window()->windowHandle(); handle && handle->startSystemMove()) {
            m_pressed = false;
            return;
        }
    }
    if (m_dragging)
        window()->move(m_windowAtPress + moved);
}

void FigureView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    m_longPress.stop();
    if (m_dragging || m_longPressed)
        return;
    m_window.animation().wake();
    if (m_window.menuOpen())
        m_window.setMenuOpen(false);
    else
        m_window.open();
}
