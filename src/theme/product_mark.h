#pragma once

#include <QPixmap>

// The product mark at `size` logical pixels, sharp on high-density screens.
QPixmap productMark(int size, qreal devicePixelRatio = 1.0);
