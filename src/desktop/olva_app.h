#pragma once

#include "app_shell/app_shell.h"
#include "config/app_config.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class DesktopSettings;
class AppMenus;
class DesktopShell;
class HeapRelief;
class PreferencesDialog;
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
    // The computer environment section of the preferences, for a person (by id and
    // name) or for the current one.
    using EnvironmentSection = std::function<QWidget *(
        QWidget *parent, const std::optional<QString> &workerId, const std::optional<QString> &name)>;

    // The preferences dialog, full or environment-only for a person; one at a time.
    void showPreferences(
        bool computerOnly, std::optional<QString> workerId = std::nullopt, std::optional<QString> name = std::nullopt);
    // Who builds the environment section; without one the dialogs leave it out.
    void setEnvironmentSection(EnvironmentSection section) { m_environmentSection = std::move(section); }

private:
    void wireUpdater();
    void installMenus();

    DesktopSettings &m_settings;
    Updater &m_updater;
    DesktopShell &m_shell;
    UrlOpener &m_opener;
    AppMenus *m_menus = nullptr;
    HeapRelief *m_heapRelief = nullptr;
    bool m_preferencesOpen = false;
    QPointer<PreferencesDialog> m_preferences;
    EnvironmentSection m_environmentSection;
    QPointer<AppShell> m_appShell;
};
