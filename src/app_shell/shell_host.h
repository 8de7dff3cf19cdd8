#pragma once

#include <QString>

#include <functional>
#include <optional>

// What the web host asks of the desktop shell around it (tray, window, notifications).
// A web host without a shell is a plain web-app host: no page token, no computer
// features, no notifications.
class ShellHost {
public:
    virtual ~ShellHost() = default;
    virtual void notify(const QString &title, const QString &body, std::function<void()> onClick) = 0;
    virtual void showWindow() = 0;
    virtual void quit() = 0;
    // The page asked for the computer settings, for a person when it named one. Without
    // such settings the window only comes forward.
    virtual void openComputerSettings(const std::optional<QString> &workerId, const std::optional<QString> &name)
    {
        Q_UNUSED(workerId)
        Q_UNUSED(name)
        showWindow();
    }
};
