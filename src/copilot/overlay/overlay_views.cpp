#include "copilot/overlay/overlay_views.h"

#include "copilot/overlay/copilot_overlay_app.h"
#include "copilot/overlay/overlay_controls.h"
#include "copilot/overlay/overlay_motion.h"
#include "theme/product_mark.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

namespace {
constexpr int kPreviewLines = 4;

// The disc, mark, recording light and pause badge over the ring.
class LogoFace final : public QWidget {
public:
    LogoFace(const OverlayPalette &palette, bool capturing, bool paused, QWidget *parent)
        : QWidget(parent)
        , m_palette(palette)
        , m_capturing(capturing)
        , m_paused(paused)
        , m_mark(productMark(33, 2.0))
    {
        setAccessibleName(QStringLiteral("Olva"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPointF centre = QRectF(rect()).center();
        painter.setPen(Qt::NoPen);
        for (int i = 3; i >= 1; --i) {
            painter.setBrush(QColor(0, 0, 0, 18));
            painter.drawEllipse(centre + QPointF(0, 1.5), 21.0 + i, 21.0 + i);
        }
        painter.setBrush(withOpacity(m_palette.surface, 0.96));
        painter.drawEllipse(centre, 21, 21);
        const QRectF markBox(centre - QPointF(16.12, 16.12), QSizeF(32.24, 32.24));
        painter.drawPixmap(markBox, m_mark, QRectF(m_mark.rect()));
        const QRectF logo(centre - QPointF(26, 26), QSizeF(52, 52));
        if (m_capturing) {
            painter.setPen(QPen(m_palette.surface, 2));
            painter.setBrush(m_palette.bad);
            painter.drawEllipse(QRectF(logo.right() - 3 - 11, logo.top() + 3, 11, 11));
        }
        if (m_paused) {
            const QRectF badge(logo.right() - 1 - 16, logo.bottom() - 1 - 16, 16, 16);
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_palette.warn);
            painter.drawEllipse(badge);
            paintGlyph(painter, badge.adjusted(3.5, 3.5, -3.5, -3.5), OverlayGlyph::Pause, Qt::black);
        }
    }

private:
    OverlayPalette m_palette;
    bool m_capturing;
    bool m_paused;
    QPixmap m_mark;
};

// Drags the window from a handle; a press and release in place is a tap.
class DragFilter final : public QObject {
public:
    DragFilter(QWidget *handle, std::function<void()> tap)
        : QObject(handle)
        , m_tap(std::move(tap))
    {
        handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            return press(widget, static_cast<QMouseEvent *>(event));
        case QEvent::MouseMove:
            return move(widget, static_cast<QMouseEvent *>(event));
        case QEvent::MouseButtonRelease:
            return release(static_cast<QMouseEvent *>(event));
        default:
            return false;
        }
    }

private:
    bool press(QWidget *widget, QMouseEvent *event)
    {
        if (event->button() != Qt::LeftButton)
            return false;
        m_pressed = true;
        m_dragging = false;
        m_start = event->globalPosition().toPoint();
        m_origin = widget->window()->pos();
        return true;
    }
    bool move(QWidget *widget, QMouseEvent *event)
    {
        if (!m_pressed)
            return false;
        const QPoint offset = event->globalPosition().toPoint() - m_start;
        if (!m_dragging && offset.manhattanLength() < 4)
            return true;
        if (!m_dragging) {
            m_dragging = true;
            // The window manager moves it where it can; elsewhere the window follows by hand.
            if (auto *handle = widget->window()->windowHandle(); handle && handle->startSystemMove()) {
                m_pressed = false;
                return true;
            }
        }
        widget->window()->move(m_origin + offset);
        return true;
    }
    bool release(QMouseEvent *event)
    {
        if (event->button() != Qt::LeftButton || !m_pressed)
            return false;
        m_pressed = false;
        if (!m_dragging && m_tap) {
            const auto tap = m_tap;
            tap();
        }
        return true;
    }

    std::function<void()> m_tap;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_start;
    QPoint m_origin;
};

QWidget *previewCard(CopilotOverlayApp &app, QWidget *parent);
} // namespace

QColor roleColor(const OverlayPalette &palette, OverlayRole role)
{
    switch (role) {
    case OverlayRole::Good:
        return palette.good;
    case OverlayRole::Warn:
        return palette.warn;
    case OverlayRole::Bad:
        return palette.bad;
    case OverlayRole::Accent:
        return palette.accent;
    case OverlayRole::Faint:
        break;
    }
    return palette.faint;
}

QWidget *kindBadge(const OverlayPalette &palette, const QString &kind, QWidget *parent)
{
    const QColor color = roleColor(palette, overlay_text::kindRole(kind));
    return makeBadge(kind.toUpper(), withOpacity(color, 0.18), color, std::nullopt, parent);
}

GlassCard::GlassCard(const OverlayPalette &palette, qreal opacity, QWidget *parent)
    : QWidget(parent)
    , m_palette(palette)
    , m_opacity(opacity)
{
}

void GlassCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_palette.line, 1));
    painter.setBrush(withOpacity(m_palette.surface, m_opacity));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

void makeDragHandle(QWidget *handle, std::function<void()> tap)
{
    new DragFilter(handle, std::move(tap));
}

QWidget *buildFloatingLogo(CopilotOverlayApp &app, QWidget *parent)
{
    const auto &reading = app.reading();
    const auto palette = app.palette();
    auto *logo = new QWidget(parent);
    logo->setObjectName(QStringLiteral("floatingLogo"));
    logo->setFixedSize(64, 64);
    auto *ring = new StatusRing(roleColor(palette, reading.statusRole()), reading.live(), logo);
    ring->setObjectName(QStringLiteral("statusRing"));
    ring->setGeometry(logo->rect());
    auto *face = new LogoFace(palette, reading.capturing(), reading.phase() == u"paused", logo);
    face->setGeometry(logo->rect());
    face->setCursor(Qt::PointingHandCursor);
    makeDragHandle(face, [&app] { app.showView(CopilotOverlayApp::View::Panel); });
    return logo;
}

QWidget *buildLogoView(CopilotOverlayApp &app)
{
    auto *view = new QWidget(&app);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *logo = buildFloatingLogo(app, view);
    layout->addWidget(logo, 0, Qt::AlignCenter);
    // The tooltip waits for the pointer to rest on the logo.
    const auto reading = app.reading();
    app.trackStatus(logo, [reading](qint64 now) { return QStringLiteral("Olva Copilot · ") + reading.status(now); });
    return view;
}

void addTranscriptLines(CopilotOverlayApp &app, QVBoxLayout *column, const QList<QJsonObject> &lines, int maxLines)
{
    const auto palette = app.palette();
    const auto &reading = app.reading();
    for (const auto &line : lines) {
        const QColor who = line.value(u"ch") == QJsonValue(0) ? palette.accent : palette.alt;
        auto *label = new QLabel(column->parentWidget());
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(maxLines > 1);
        label->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: %2px; background: transparent; }")
                                 .arg(cssColor(palette.text))
                                 .arg(app.px(12)));
        label->setText(QStringLiteral("<span style=\"color:%1; font-weight:600\">%2&nbsp;&nbsp;</span>%3")
                           .arg(cssColor(who), line.value(u"who").toString().toHtmlEscaped(),
                               overlay_text::textForm(line.value(u"text")).toHtmlEscaped()));
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * maxLines + 4);
        column->addWidget(label);
    }
    const auto partial = reading.state().value(u"partial");
    if (partial.isString() && !partial.toString().isEmpty()) {
        auto *label = makeText(partial.toString(), palette.faint, app.px(12), 400, column->parentWidget());
        label->setObjectName(QStringLiteral("partialLine"));
        column->addWidget(label);
    }
}

QWidget *buildPreviewView(CopilotOverlayApp &app)
{
    auto *view = new QWidget(&app);
    auto *row = new QHBoxLayout(view);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    row->addWidget(previewCard(app, view), 1);
    row->addWidget(buildFloatingLogo(app, view), 0, Qt::AlignTop);
    return view;
}

namespace {
QWidget *previewCard(CopilotOverlayApp &app, QWidget *parent)
{
    const auto &reading = app.reading();
    const auto palette = app.palette();
    auto *card = new GlassCard(palette, reading.settings().value(u"opacity").toDouble(0.85), parent);
    card->setObjectName(QStringLiteral("previewCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    auto *top = new QHBoxLayout();
    top->addWidget(new PulseDot(roleColor(palette, reading.statusRole()), reading.live(), card));
    auto *status = makeText(QString(), palette.muted, app.px(12), 400, card);
    status->setObjectName(QStringLiteral("statusText"));
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const auto copy = reading;
    app.trackStatus(status, [copy](qint64 now) { return copy.status(now); });
    top->addWidget(status, 1);
    if (reading.capturing())
        top->addWidget(makeBadge(QStringLiteral("REC"), palette.bad, Qt::white, std::nullopt, card));
    column->addLayout(top);
    column->addWidget(makeText(QStringLiteral("RECENT"), palette.faint, app.px(10), 600, card));
    auto *recent = new QWidget(card);
    auto *lines = new QVBoxLayout(recent);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    lines->addStretch(1);
    auto transcript = reading.transcript();
    if (transcript.size() > kPreviewLines)
        transcript = transcript.mid(transcript.size() - kPreviewLines);
    addTranscriptLines(app, lines, transcript, 2);
    if (lines->count() == 1) {
        lines->addWidget(makeText(reading.live() ? QStringLiteral("Listening… nothing said yet.")
                                                 : QStringLiteral("No session running. Click to start one."),
            palette.faint, app.px(12), 400, recent));
    }
    recent->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    column->addWidget(recent, 1);
    const auto cards = reading.cards();
    if (!cards.isEmpty()) {
        auto *first = new QHBoxLayout();
        first->addWidget(kindBadge(palette, cards.first().value(u"kind").toString(QStringLiteral("info")), card));
        auto *title = makeText(cards.first().value(u"title").toString(), palette.text, app.px(12), 600, card);
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        first->addWidget(title, 1);
        column->addLayout(first);
    }
    column->addWidget(makeText(QStringLiteral("Click to open"), palette.faint, app.px(10), 400, card));
    onTap(card, [&app] { app.showView(CopilotOverlayApp::View::Panel); });
    return card;
}
} // namespace
