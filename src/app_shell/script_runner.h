#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QVariant>

#include <optional>

class QWebEnginePage;

// Runs a script in the page's main world and waits for its result at most
// `timeoutMs`; nothing when the page is gone, the script failed to answer, or time ran out.
QCoro::Task<std::optional<QVariant>> runPageScript(QPointer<QWebEnginePage> page, QString script,
                                                   int timeoutMs = 5000);
// Reads the page's current address without blocking the event loop.
QCoro::Task<QUrl> currentPageUrl(QPointer<QWebEnginePage> page);
