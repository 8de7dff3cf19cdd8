#pragma once

#include "idle/tree_usage.h"
#include "startup/client_launch.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class DevplatformServer;
class XWindows;

struct IdleClient {
    Client client;
    // Writes what a returning user would have into the fresh home before the start.
    std::function<void(const QString &home, const QUrl &origin)> prepareHome;
    // Live terminals to open, signed in, before memory is read; 0 for none.
    int terminals = 0;
};

struct IdleOptions {
    int seconds = 60; // hidden and idle
    int settleMs = 2000; // after load, and after hiding, before a reading
    int timeoutMs = 60000;
};

// One start of a client: loaded, then closed to its hidden state and left alone.
struct IdleSample {
    std::optional<TreeUsage> afterLoad;
    std::optional<TreeUsage> withTerminals; // after the terminals opened, window shown
    std::optional<UsageDelta> idle; // over `seconds`, window hidden
    std::optional<TreeUsage> afterIdle;
    QString failure;
};

QCoro::Task<IdleSample> measureIdle(
    const IdleClient &client, DevplatformServer &server, const XWindows &windows, IdleOptions options);
