#pragma once

#include <QString>

#include <functional>

// What the web host asks of the desktop shell around it (tray, window, notifications).
// A web host without a shell is a plain web-app host: no page token, no computer
// features, no notifications.
class ShellHost {
public:
    virtual ~ShellHost() = default;
    virtual void notify(const QString &title, const QString &body, std::function<void()> onClick) = 0;
    virtual void showWindow() = 0;
    virtual void quit() = 0;
};
