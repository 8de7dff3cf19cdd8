#pragma once

#include <QString>

#include <optional>

// What a digital person may do without asking; crosses boundaries as its member name.
enum class WorkerMode { manual, auto_, edits, plan };

QString workerModeName(WorkerMode mode);
// The mode whose name equals `name` exactly (case matters), if any.
std::optional<WorkerMode> workerModeFromName(const QString &name);
// What the mode lets a person do, as the mode confirmation tells the user; `folder` is
// the person's working directory.
QString workerModeDescription(WorkerMode mode, const QString &folder);
