#pragma once

#include "platform/url_opener.h"

// QDesktopServices hands the URL to xdg-open.
class DesktopUrlOpener final : public UrlOpener {
public:
    QCoro::Task<bool> openExternal(QUrl url) override;
};
