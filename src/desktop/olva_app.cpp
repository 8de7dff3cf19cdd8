#include "desktop/olva_app.h"

#include "app_shell/app_shell.h"
#include "app_shell/environment_dialogs.h"
#include "computer/assistant_runs.h"
#include "computer/computer_settings.h"
#include "computer/desktop_requests.h"
#include "config/preferences_store.h"
#include "config/startup_trace.h"
#include "copilot/copilot_settings.h"
#include "desktop/about_box.h"
#include "desktop/app_menus.h"
#include "desktop/desktop_settings.h"
#include "desktop/desktop_shell.h"
#include "desktop/heap_relief.h"
#include "desktop/launch_at_login.h"
#include "desktop/main_window.h"
#include "desktop/preferences_dialog.h"
#include "desktop/workspace_environment.h"
#include "platform/heap_release.h"
#include "platform/url_opener.h"
#include "updater/updater.h"

#include <QTimer>

namespace {
QCoro::Task<> flushPreferences(PreferencesStore *store)
{
    store->flush();
    co_return;
}

// A coroutine of its own, not a capturing lambda: its frame must not refer to a closure.
QCoro::Task<bool> setFloatingPerson(QPointer<DesktopShell> shell, bool on)
{
    if (!shell)
        co_return false;
    co_return co_await shell->setFloatingPerson(on);
}

QCoro::Task<std::optional<QString>> noFolder()
{
    co_return std::nullopt;
}

// The preferences' computer section on the web host's computer settings and page; its
// folder picker is modal to the dialog that holds it.
OlvaApp::EnvironmentSection environmentSection(QPointer<AppShell> app, DesktopSettings &settings)
{
    return [app, &settings](QWidget *parent, const std::optional<QString> &workerId,
               const std::optional<QString> &name) -> QWidget * {
        if (!app || !app->computerSettings())
            return nullptr;
        const QPointer dialogs = new EnvironmentDialogs(parent, parent);
        WorkspaceEnvironment::Calls calls;
        calls.load = app->environmentLoader();
        calls.pickFolder = [dialogs](QString acceptText, QString initialDirectory) {
            return dialogs ? dialogs->chooseFolder(std::move(acceptText), std::move(initialDirectory)) : noFolder();
        };
        calls.hostTools
            = [app]() -> HostTools * { return app ? &app->desktopRequests().assistants().host() : nullptr; };
        calls.reduceMotion = settings.reduceMotion();
        return new WorkspaceEnvironment(*app->computerSettings(), std::move(calls), workerId, name, parent);
    };
}
} // namespace

OlvaApp::OlvaApp(DesktopSettings &settings, Updater &updater, AppConfig config, DesktopShell &shell, UrlOpener &opener)
    : m_settings(settings)
    , m_updater(updater)
    , m_shell(shell)
    , m_opener(opener)
{
    m_appShell = new AppShell(settings, std::move(config), &shell, opener, shell.window());
    shell.window()->setContent(m_appShell);
    m_environmentSection = environmentSection(m_appShell, settings);
}

OlvaApp::~OlvaApp() = default;

void OlvaApp::start(const QString &launchLink)
{
    QPointer<AppShell> app(m_appShell);
    DesktopShell::AppCalls calls;
    calls.voice = [app](bool pressed) {
        if (app)
            app->voice(pressed);
    };
    calls.openAssistant = [app] {
        if (app)
            app->openAssistant();
    };
    calls.checkForUpdates = [app] {
        if (app)
            app->checkForUpdates();
    };
    calls.installHeldUpdate = [updater = &m_updater] { return updater->install(false); };
    calls.openPreferences = [this] { showPreferences(false); };
    calls.openPersonEnvironment = [this](std::optional<QString> personId, std::optional<QString> name) {
        showPreferences(true, std::move(personId), std::move(name));
    };
    m_shell.setAppCalls(std::move(calls));
    wireUpdater();
    installMenus();
    startupTrace("menus");
    m_heapRelief = new HeapRelief(m_shell.window(), releaseFreeHeap, HeapRelief::kDelayMs, this);
    connect(m_appShell, &AppShell::pageFinished, m_heapRelief, &HeapRelief::pageFinished);
    m_appShell->setUp(launchLink);
    // A zero timer fires once the event loop runs, after the first paint has been
    // queued; the shell then sets up tray, hotkeys and notifications.
    QTimer::singleShot(0, this, [this] {
        if (m_appShell)
            m_shell.attach(m_appShell);
    });
}

void OlvaApp::wireUpdater()
{
    m_appShell->useUpdater(m_updater);
    m_updater.addBeforeExit([store = &m_settings.store()] { return flushPreferences(store); });
    // The shell's orderly end also stops a running Copilot session, which saves its
    // transcript, before the event loop ends with 0.
    m_updater.setExitProcess([shell = QPointer(&m_shell)] {
        if (shell)
            shell->destroy();
        else
            QCoreApplication::exit(0);
    });
}

void OlvaApp::installMenus()
{
    QPointer<AppShell> app(m_appShell);
    QPointer<DesktopShell> shell(&m_shell);
    const auto onApp = [app](void (AppShell::*call)()) {
        return [app, call] {
            if (app)
                (app->*call)();
        };
    };
    const auto onShell = [shell](auto call) {
        return [shell, call] {
            if (shell)
                call(*shell);
        };
    };
    MenuActions actions;
    actions.navigate = [app](const QString &path) {
        if (app)
            app->navigate(path);
    };
    actions.editCommand = [app](const QString &command) {
        if (app)
            app->execCommand(command);
    };
    actions.reload = onApp(&AppShell::reload);
    actions.back = onApp(&AppShell::back);
    actions.forward = onApp(&AppShell::forward);
    actions.quit = onApp(&AppShell::quit);
    actions.checkForUpdates = onApp(&AppShell::checkForUpdates);
    actions.toggleFullScreen = onShell([](DesktopShell &s) {
        auto *window = s.window();
        window->isFullScreen() ? window->showNormal() : window->showFullScreen();
    });
    actions.closeWindow = onShell([](DesktopShell &s) { s.onWindowClose(); });
    actions.toggleFloatingPerson = onShell([](DesktopShell &s) { s.toggleFloatingPersonFromMenu(); });
    actions.talk = onShell([](DesktopShell &s) { s.startVoice(); });
    actions.copilotSettings = onShell([](DesktopShell &s) { s.copilotFromMenu(QStringLiteral("settings")); });
    actions.copilot = [shell](const QString &action) {
        if (shell)
            shell->copilotFromMenu(action);
    };
    actions.preferences = [this](bool computerOnly) { showPreferences(computerOnly); };
    actions.openExternal = [opener = &m_opener](const QUrl &url) { opener->openExternal(url); };
    actions.about = [shell, version = m_appShell->config().version] {
        if (shell)
            showAboutBox(shell->window(), version);
    };
    actions.siteOrigin = m_appShell->config().siteOrigin;
    m_menus = new AppMenus(olvaMenus(actions), actions, m_shell.window());
}

void OlvaApp::showPreferences(bool computerOnly, std::optional<QString> workerId, std::optional<QString> name)
{
    m_shell.showWindow();
    if (m_preferencesOpen && m_preferences) {
        // Kept above the window just brought forward.
        m_preferences->raise();
        m_preferences->activateWindow();
    }
    if (m_preferencesOpen || !m_appShell)
        return;
    QPointer<DesktopShell> shell(&m_shell);
    PreferencesDialog::Calls calls;
    calls.hasShell = true;
    calls.launchAtLogin = [] { return LaunchAtLogin(AppConfig::instance().appId).isEnabled(); };
    calls.setLaunchAtLogin = [shell](bool on) {
        if (shell)
            shell->setLaunchAtLogin(on);
    };
    calls.applyVoiceShortcut = [shell] {
        if (shell)
            shell->applyVoiceShortcut();
    };
    calls.setFloatingPerson = [shell](bool on) { return setFloatingPerson(shell, on); };
    if (m_shell.copilotSettings()) {
        calls.openCopilotSettings = [shell] {
            if (shell)
                shell->copilotFromMenu(QStringLiteral("settings"));
        };
    }
    if (m_environmentSection && m_appShell->computerSettings()) {
        calls.environmentSection = [section = m_environmentSection, workerId, name](
                                       QWidget *parent) { return section(parent, workerId, name); };
    }
    auto *dialog = new PreferencesDialog(
        m_settings, &m_updater, m_appShell->config().version, computerOnly, std::move(calls), m_shell.window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    m_preferencesOpen = true;
    m_preferences = dialog;
    connect(dialog, &QDialog::finished, this, [this] { m_preferencesOpen = false; });
    connect(dialog, &QObject::destroyed, this, [this] { m_preferencesOpen = false; });
    dialog->open();
}
