#pragma once

#include <QCoroTask>
#include <QUrl>

// Hands URLs to the system's default application (browser, mail, telephony).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the system accepted the URL.
    virtual QCoro::Task<bool> openExternal(QUrl url) = 0;
};
