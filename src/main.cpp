#include "config/app_config.h"
#include "config/launch_route.h"
#include "config/preferences_store.h"
#include "config/startup_trace.h"
#include "desktop/desktop_settings.h"
#include "desktop/desktop_shell.h"
#include "desktop/olva_app.h"
#include "desktop/secondary_window_root.h"
#include "instance/single_instance.h"
#include "platform/platform_services.h"
#include "platform/termination_signals.h"
#include "theme/app_icon.h"
#include "theme/theme.h"
#include "updater/update_installer.h"
#include "updater/updater.h"

#include <QApplication>
#include <QWidget>

namespace {
int runSecondaryWindow(QApplication &app, LaunchWindow window)
{
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, &QCoreApplication::quit);
    auto root = createSecondaryWindowRoot(window);
    root->show();
    return app.exec();
}
} // namespace

int main(int argc, char **argv)
{
    startupTrace("main");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    startupTrace("application");
    QApplication::setApplicationName(QStringLiteral("Olva"));
    QApplication::setApplicationVersion(AppConfig::instance().version);
    // The desktop entry, its icon and the window class (from the application name) match.
    QApplication::setDesktopFileName(AppConfig::instance().appId);
    QApplication::setWindowIcon(appIcon());
    QApplication::setQuitOnLastWindowClosed(false);
    applyOlvaTheme();
    startupTrace("theme");

    const auto route = routeFor(app.arguments().mid(1));
    if (route.window != LaunchWindow::Main)
        return runSecondaryWindow(app, route.window);

    // A later launch (a second start, or the browser handing back a sign-in link)
    // passes its request to the running instance and ends here.
    const auto single = SingleInstance::claim(AppConfig::instance().appId, route);
    if (single.forwarded)
        return 0;
    startupTrace("single instance");

    PreferencesStore store(PreferencesStore::defaultPath());
    DesktopSettings settings(store);
    startupTrace("settings read");
    auto services = createPlatformServices();
    startupTrace("platform services");
    UrlOpener &opener = *services->opener;
    DesktopShell shell(settings, route.background, std::move(services));
    shell.initWindow();
    startupTrace("window shown");
    // Nothing runs until the web app's first page has loaded.
    Updater updater(AppConfig::instance().version, AppConfig::instance().siteOrigin, createUpdateInstaller());
    OlvaApp root(settings, updater, AppConfig::instance(), shell, opener);
    startupTrace("root view");
    if (single.instance) {
        QObject::connect(single.instance.get(), &SingleInstance::showRequested, &shell, &DesktopShell::showWindow);
        QObject::connect(single.instance.get(), &SingleInstance::linkReceived, &shell, [&](const QString &link) {
            shell.showWindow();
            if (auto *appShell = root.appShell())
                appShell->onDeepLink(QUrl(link));
        });
    }
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &shell, &DesktopShell::quit);
    root.start(route.link);
    startupTrace("event loop");
    startupTraceLoopStalls(8000);
    return app.exec();
}
