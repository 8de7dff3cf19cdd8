#pragma once

#include <QString>

// What feature code must know of the system it runs on; each system's file says it.

// "macos" or "linux": the platform the bridge and the user agent name.
const char *platformName();

// LANG for a terminal when the user's environment has none.
QString fallbackTerminalLang();
