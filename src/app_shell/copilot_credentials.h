#pragma once

#include <QString>

#include <optional>

// What Copilot needs to open its live socket: the gateway address and the key the page
// uses. The token is a secret: never log or show it.
struct CopilotCredentials {
    QString wsUrl;
    QString token;
    std::optional<QString> orgId;
};
