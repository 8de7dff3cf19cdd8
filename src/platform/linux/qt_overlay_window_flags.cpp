#include "platform/linux/qt_overlay_window_flags.h"

#include <QWidget>
#include <QWindow>

Result<QJsonObject> QtOverlayWindowFlags::apply(QWidget &window, const QJsonObject &flags)
{
    const bool clickThrough = flags.value(u"clickThrough") == QJsonValue(true);
    const bool onTop = flags.value(u"aboveFullScreen") == QJsonValue(true);
    auto current = window.windowFlags();
    current.setFlag(Qt::WindowTransparentForInput, clickThrough);
    current.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // Changing the flags of a shown widget would recreate and hide its window; the
    // native window takes them in place.
    if (auto *handle = window.windowHandle())
        handle->setFlags(current);
    window.overrideWindowFlags(current);
    return QJsonObject { { QStringLiteral("hidden"), false }, { QStringLiteral("clickThrough"), clickThrough },
        { QStringLiteral("aboveFullScreen"), onTop } };
}
