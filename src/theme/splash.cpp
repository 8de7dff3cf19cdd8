#include "theme/splash.h"

#include "theme/product_mark.h"
#include "theme/theme.h"

#include <QPainter>

namespace {
constexpr int kMarkSize = 72;
}

Splash::Splash(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Splash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), OlvaColors::background);
    const auto mark = productMark(kMarkSize, devicePixelRatioF());
    const QRect target((width() - kMarkSize) / 2, (height() - kMarkSize) / 2, kMarkSize, kMarkSize);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, mark);
}
