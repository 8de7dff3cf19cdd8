#pragma once

#include "app_shell/app_shell.h"
#include "app_shell/shell_host.h"

#include <QObject>
#include <QPointer>

#include <memory>

class DesktopSettings;
class MainWindow;
struct PlatformServices;

// Lives for the whole process and owns the main window and the native services
// around it; reaches the page only through the AppShell it is attached to.
class DesktopShell final : public QObject, public ShellHost {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopShell)

public:
    static constexpr int kMinimumWidth = 420;
    static constexpr int kMinimumHeight = 600;

    DesktopShell(DesktopSettings &settings, bool launchedInBackground, std::unique_ptr<PlatformServices> services);
    ~DesktopShell() override;

    // Sizes, centres and (unless launched in the background) shows the window.
    void initWindow();
    // Wires the shell to the page host once the first frame is up.
    void attach(AppShell *app);

    MainWindow *window() const { return m_window.get(); }
    AppShell *app() const { return m_app; }
    DesktopSettings &settings() const { return m_settings; }
    bool launchedInBackground() const { return m_launchedInBackground; }

    void notify(const QString &title, const QString &body, std::function<void()> onClick) override;
    void showWindow() override;
    void quit() override;

    void onWindowClose();
    void onWindowResized();
    // The orderly end: releases native services, closes the window, exits with 0.
    void destroy();

private:
    DesktopSettings &m_settings;
    bool m_launchedInBackground;
    std::unique_ptr<PlatformServices> m_services;
    std::unique_ptr<MainWindow> m_window;
    QPointer<AppShell> m_app;
    bool m_notificationsReady = false;
    bool m_destroyed = false;
};
