#pragma once

#include "startup/client_launch.h"

#include <QCoroTask>

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class DevplatformServer;
class MapWatcher;

// One cold start of a client, timed from the moment it was launched.
struct StartupSample {
    std::optional<double> firstFrameMs;  // its first window mapped on the display
    std::optional<double> homeRequestMs; // devplatform served "/home"
    std::optional<double> loadMs;        // the page's load event reported back
    std::optional<double> pssKib;        // the whole process tree, `settleMs` after load
    int processes = 0;
    // The client's own milestones (olva started with OLVA_STARTUP_TRACE=1), ms from launch.
    QList<std::pair<QString, double>> trace;
};

QCoro::Task<StartupSample> measureStartup(const Client &client, DevplatformServer &server, MapWatcher &watcher,
                                          int settleMs, int timeoutMs);
