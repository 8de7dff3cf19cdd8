#pragma once

#include "support/wait.h"

#include <QVariant>
#include <QWebEnginePage>

// Runs `script` in the page's main world and returns its value (invalid on time-out).
inline QVariant evalInPage(QWebEnginePage *page, const QString &script, int timeoutMs = 5000)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    waitUntil([&] { return done; }, timeoutMs);
    return result;
}

// Polls `script` until it evaluates to true.
inline bool waitForPageScript(QWebEnginePage *page, const QString &script, int timeoutMs = 10000)
{
    return waitUntil([&] { return evalInPage(page, script).toBool(); }, timeoutMs);
}
