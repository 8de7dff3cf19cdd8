#include "config/launch_route.h"

LaunchRoute routeFor(const QStringList &arguments)
{
    LaunchRoute route;
    if (arguments.size() == 3 && arguments.first() == u"multi_window") {
        if (arguments.last() == u"olva-digital-person") {
            route.window = LaunchWindow::Companion;
            return route;
        }
        if (arguments.last() == u"olva-copilot-overlay") {
            route.window = LaunchWindow::CopilotOverlay;
            return route;
        }
    }
    route.background = arguments.contains(QStringLiteral("--background"));
    for (const auto &argument : arguments) {
        if (argument.startsWith(u"olva:", Qt::CaseInsensitive)) {
            route.link = argument;
            break;
        }
    }
    return route;
}
