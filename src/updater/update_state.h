#pragma once

#include <QString>

#include <optional>

enum class UpdateStage { idle, checking, downloading, ready, installing, failed };

// The member name ("idle", "ready", ...) as the stage crosses boundaries.
QString stageName(UpdateStage stage);

// What the updater is doing, replaced as a whole on every change.
struct UpdateState final {
    UpdateStage stage = UpdateStage::idle;
    std::optional<QString> version; // being downloaded, ready, installed or available
    double progress = 0; // download fraction; 1 when ready
    std::optional<QString> error; // when failed
    // A newer build exists but this copy cannot replace itself (installed by the
    // system): the user fetches it from the download page.
    bool manual = false;

    bool operator==(const UpdateState &) const = default;
};
