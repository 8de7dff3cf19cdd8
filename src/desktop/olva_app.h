#pragma once

#include "app_shell/app_shell.h"
#include "config/app_config.h"

#include <QObject>
#include <QPointer>

class DesktopSettings;
class AppMenus;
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
    AppMenus *menus() const { return m_menus; }
    // The preferences dialog, full or environment-only; one at a time.
    void showPreferences(bool computerOnly);

private:
    void wireUpdater();
    void installMenus();

    DesktopSettings &m_settings;
    Updater &m_updater;
    DesktopShell &m_shell;
    UrlOpener &m_opener;
    AppMenus *m_menus = nullptr;
    QPointer<AppShell> m_appShell;
};
