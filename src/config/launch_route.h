#pragma once

#include <QStringList>

// Which window a process is, decided from its arguments (without the program name).
enum class LaunchWindow { Main, CopilotOverlay, Companion };

struct LaunchRoute final {
    LaunchWindow window = LaunchWindow::Main;
    bool background = false;  // main window only: start hidden
    QString link;             // main window only: an "olva:" link given on the command line
};

LaunchRoute routeFor(const QStringList &arguments);
