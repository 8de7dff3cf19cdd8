#include "theme/product_mark.h"

#include <QPainter>
#include <QSvgRenderer>

QPixmap productMark(int size, qreal devicePixelRatio)
{
    static QSvgRenderer renderer(QStringLiteral(":/assets/icon/olva-mark.svg"));
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}
