#pragma once

#include "startup/client_launch.h"

#include <QCoroTask>

#include <optional>

class DevplatformServer;
class MapWatcher;

// One cold start of a client, timed from the moment it was launched.
struct StartupSample {
    std::optional<double> firstFrameMs;  // its first window mapped on the display
    std::optional<double> homeRequestMs; // devplatform served "/home"
    std::optional<double> loadMs;        // the page's load event reported back
    std::optional<double> pssKib;        // the whole process tree, `settleMs` after load
    int processes = 0;
};

QCoro::Task<StartupSample> measureStartup(const Client &client, DevplatformServer &server, MapWatcher &watcher,
                                          int settleMs, int timeoutMs);
