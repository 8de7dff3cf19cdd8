#pragma once

#include <QString>

#include <optional>

// What a digital person may do without asking; crosses boundaries as its member name.
enum class WorkerMode { manual, auto_, edits, plan };

QString workerModeName(WorkerMode mode);
// The mode whose name equals `name` exactly (case matters), if any.
std::optional<WorkerMode> workerModeFromName(const QString &name);
