#pragma once

#include <QIcon>

// The installed theme icon named after the app identifier (the name the desktop entry,
// the tray and notifications use), or the bundled artwork where no icon theme has it,
// as in a build run from its folder.
QIcon appIcon();
QIcon trayIcon();
