#include "desktop/olva_app.h"

#include "app_shell/app_shell.h"
#include "desktop/desktop_shell.h"
#include "desktop/main_window.h"

#include <QTimer>

OlvaApp::OlvaApp(DesktopSettings &settings, AppConfig config, DesktopShell &shell, UrlOpener &opener)
    : m_shell(shell)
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
    m_shell.setAppCalls(std::move(calls));
    m_appShell->setUp(launchLink);
    // A zero timer fires once the event loop runs, after the first paint has been
    // queued; the shell then sets up tray, hotkeys and notifications.
    QTimer::singleShot(0, this, [this] {
        if (m_appShell)
            m_shell.attach(m_appShell);
    });
}
