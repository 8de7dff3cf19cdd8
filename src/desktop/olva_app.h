#pragma once

#include "config/app_config.h"

#include <QObject>
#include <QPointer>

#include "app_shell/app_shell.h"

class DesktopSettings;
class DesktopShell;
class Updater;
class UrlOpener;

// The root of the main window: builds the AppShell into the shell's window, starts
// its set-up, and attaches the shell once the first frame is on its way.
class OlvaApp final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OlvaApp)

public:
    OlvaApp(DesktopSettings &settings, Updater &updater, AppConfig config, DesktopShell &shell, UrlOpener &opener);
    ~OlvaApp() override;

    void start(const QString &launchLink);
    AppShell *appShell() const { return m_appShell; }

private:
    void wireUpdater();

    DesktopSettings &m_settings;
    Updater &m_updater;
    DesktopShell &m_shell;
    QPointer<AppShell> m_appShell;
};
