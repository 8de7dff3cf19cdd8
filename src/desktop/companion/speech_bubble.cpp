#include "desktop/companion/speech_bubble.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace speech_bubble {
namespace {
constexpr double kPadX = 10;
constexpr double kPadY = 6;
constexpr double kRadius = 12;
constexpr double kTail = 3;

QFont bubbleFont()
{
    QFont font;
    font.setPixelSize(13); // 12.5 px rounds up on most fonts' pixel grids
    return font;
}

// Up to two lines that fit the bubble; the second ends in an ellipsis when cut.
QStringList lines(const QString &text)
{
    const QFontMetricsF metrics(bubbleFont());
    const double width = kMaxWidth - 2 * kPadX;
    QTextLayout layout(text, bubbleFont());
    layout.beginLayout();
    QStringList result;
    while (result.size() < 2) {
        auto line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        result.append(text.mid(line.textStart(), line.textLength()).trimmed());
        if (result.size() == 2 && line.textStart() + line.textLength() < text.size())
            result.last() = metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
    }
    layout.endLayout();
    return result;
}

QPainterPath shape(const QRectF &box)
{
    QPainterPath path;
    path.moveTo(box.left() + kRadius, box.top());
    path.arcTo(QRectF(box.right() - 2 * kRadius, box.top(), 2 * kRadius, 2 * kRadius), 90, -90);
    path.arcTo(QRectF(box.right() - 2 * kRadius, box.bottom() - 2 * kRadius, 2 * kRadius, 2 * kRadius), 0, -90);
    path.arcTo(QRectF(box.left(), box.bottom() - 2 * kTail, 2 * kTail, 2 * kTail), 270, -90);
    path.arcTo(QRectF(box.left(), box.top(), 2 * kRadius, 2 * kRadius), 180, -90);
    path.closeSubpath();
    return path;
}
} // namespace

QRectF bounds(const QRectF &area, const QString &text)
{
    const QFontMetricsF metrics(bubbleFont());
    const auto shown = lines(text);
    double width = 0;
    for (const auto &line : shown)
        width = std::max(width, metrics.horizontalAdvance(line));
    const double w = std::min(kMaxWidth, width + 2 * kPadX + 1);
    const double h = shown.size() * metrics.lineSpacing() + 2 * kPadY;
    return QRectF(area.center().x() - w / 2, area.bottom() - h - 4, w, h);
}

void paint(QPainter &painter, const QRectF &area, const QString &text, double opacity)
{
    if (text.isEmpty() || opacity <= 0)
        return;
    const QRectF box = bounds(area, text);
    painter.save();
    painter.setOpacity(opacity);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 0x28));
    painter.drawPath(shape(box.translated(0, 1.5)));
    painter.setBrush(Qt::white);
    painter.drawPath(shape(box));
    painter.setPen(QColor(0x33, 0x36, 0x44));
    painter.setFont(bubbleFont());
    const QFontMetricsF metrics(bubbleFont());
    double y = box.top() + kPadY;
    for (const auto &line : lines(text)) {
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.lineSpacing()), Qt::AlignCenter, line);
        y += metrics.lineSpacing();
    }
    painter.restore();
}
} // namespace speech_bubble
