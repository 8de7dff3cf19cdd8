#include "copilot/overlay/overlay_palette.h"

#include <QString>

namespace {
QColor rgb(QRgb value, int alpha = 0xFF)
{
    QColor color(value);
    color.setAlpha(alpha);
    return color;
}
} // namespace

OverlayPalette OverlayPalette::dark()
{
    return { rgb(0x151935), rgb(0xEEF0FF), rgb(0x9AA0C3), rgb(0x646A8F), rgb(0xFFFFFF, 0x1F), rgb(0x8E97FF),
        rgb(0x3DD68C), rgb(0xF5B547), rgb(0xFF5D73), rgb(0x5FD4C4), rgb(0xA0A0C8, 0x14) };
}

OverlayPalette OverlayPalette::light()
{
    return { rgb(0xFFFFFF), rgb(0x14173A), rgb(0x575D84), rgb(0x8C91B2), rgb(0x14173A, 0x1F), rgb(0x4B57E8),
        rgb(0x16865A), rgb(0xA8620A), rgb(0xC92A47), rgb(0x0E8C7C), rgb(0x14173A, 0x14) };
}

OverlayPalette OverlayPalette::forTheme(const QString &theme, bool systemDark)
{
    if (theme == u"dark")
        return dark();
    const bool followsSystem = theme.isNull() || theme == u"system";
    return followsSystem && systemDark ? dark() : light();
}

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}
