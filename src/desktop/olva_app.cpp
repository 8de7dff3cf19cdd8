#include "desktop/olva_app.h"

#include "app_shell/app_shell.h"
#include "desktop/desktop_shell.h"
#include "desktop/main_window.h"
#include "config/preferences_store.h"
#include "desktop/desktop_settings.h"
#include "updater/updater.h"

#include <QTimer>

namespace {
QCoro::Task<> flushPreferences(PreferencesStore *store)
{
    store->flush();
    co_return;
}
} // namespace

OlvaApp::OlvaApp(DesktopSettings &settings, Updater &updater, AppConfig config, DesktopShell &shell, UrlOpener &opener)
    : m_settings(settings), m_updater(updater), m_shell(shell)
{
    m_appShell = new AppShell(settings, std::move(config), &shell, opener, shell.window());
    shell.window()->setContent(m_appShell);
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
    m_shell.setAppCalls(std::move(calls));
    wireUpdater();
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
