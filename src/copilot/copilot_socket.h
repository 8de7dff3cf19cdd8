#pragma once

#include "config/result.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QUrl>

#include <memory>

// The live session's socket as the controller sees it: JSON objects and audio out,
// JSON objects in. It never retries; reconnecting is the controller's business.
class CopilotSocket : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Dropped silently when the socket is not open.
    virtual void sendJson(const QJsonObject &message) = 0;
    virtual void sendAudio(const QByteArray &chunk) = 0;
    virtual void close() = 0;
    // Frames that arrived before anyone listened are held until this is called: it
    // delivers them, and every later one as it comes.
    virtual void startMessages() = 0;

Q_SIGNALS:
    // Each incoming text frame that holds a JSON object.
    void message(const QJsonObject &message);
    // The socket closed (`failed` false) or failed; emitted once.
    void done(bool failed);
};

// Opens a WebSocket to `uri` within 12 seconds, then keeps it alive with a ping every
// 20 seconds (an unanswered ping closes it). The failure text never contains the
// address: it carries the key.
QCoro::Task<Result<std::shared_ptr<CopilotSocket>>> connectSocket(QUrl uri);
