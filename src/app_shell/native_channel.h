#pragma once

#include <QObject>
#include <QString>

// The object the page reaches as "OlvaNative" over the web channel: one slot taking
// the message text. Everything that arrives here is untrusted.
class NativeChannel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NativeChannel)

public:
    using QObject::QObject;

public Q_SLOTS:
    void postMessage(const QString &text) { Q_EMIT messageReceived(text); }

Q_SIGNALS:
    void messageReceived(const QString &text);
};
