#include "platform/linux/desktop_url_opener.h"

#include <QDesktopServices>

QCoro::Task<bool> DesktopUrlOpener::openExternal(QUrl url)
{
    co_return QDesktopServices::openUrl(url);
}
