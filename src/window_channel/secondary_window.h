#pragma once

#include "config/result.h"
#include "window_channel/window_channel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class OneShot;

// The main window's hold on one secondary window: creates it hidden on first need,
// waits for its "ready" call, and talks to it over the window channel. A window
// that does not say "ready" in time is destroyed before it is forgotten, so a slow
// window never lingers as a second, orphaned one.
class SecondaryWindow final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SecondaryWindow)

public:
    // Makes the window's root, which opens its own end of the channel named
    // `channelName` and calls "ready" on it once it listens.
    using Factory = std::function<std::unique_ptr<QObject>(const QString &channelName)>;

    static constexpr std::chrono::milliseconds kReadyWait { 15000 };

    SecondaryWindow(const QString &channelName, Factory factory, QObject *parent = nullptr);
    ~SecondaryWindow() override;

    // Every method the window calls but "ready".
    void setHandler(WindowChannel::Handler handler) { m_handler = std::move(handler); }
    void setReadyWait(std::chrono::milliseconds wait) { m_readyWait = wait; }

    // Creates the window once; callers during a creation share it. A failed
    // creation is forgotten, so the next call tries a new window.
    QCoro::Task<Result<Done>> create();
    // `create()`, then the call; a failure forgets the window as above.
    QCoro::Task<Result<QJsonValue>> call(QString method, QJsonValue argument = {});

    bool isCreated() const { return m_window && m_readySeen; }
    QObject *window() const { return m_window; }

Q_SIGNALS:
    // Every "ready", also a later one (the host pushes its state again).
    void ready();

private:
    QJsonValue onCall(const QString &method, const QJsonValue &argument);
    void forget();

    WindowChannel m_channel;
    Factory m_factory;
    WindowChannel::Handler m_handler;
    std::chrono::milliseconds m_readyWait = kReadyWait;
    QPointer<QObject> m_window; // owned; a root that deleted itself reads as gone
    std::shared_ptr<OneShot> m_readyShot; // of the creation in progress or done
    bool m_readySeen = false;
};
