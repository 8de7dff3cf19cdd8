#pragma once

#include "platform/url_opener.h"

#include <QList>

// Records the URLs handed to the system; answers `accept`.
class FakeUrlOpener final : public UrlOpener {
public:
    QCoro::Task<bool> openExternal(QUrl url) override
    {
        opened.append(url);
        co_return accept;
    }
    QList<QUrl> opened;
    bool accept = true;
};
