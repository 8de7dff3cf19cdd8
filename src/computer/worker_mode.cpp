#include "computer/worker_mode.h"

#include <array>

namespace {
constexpr std::array kModes{WorkerMode::manual, WorkerMode::auto_, WorkerMode::edits, WorkerMode::plan};
} // namespace

QString workerModeName(WorkerMode mode)
{
    switch (mode) {
    case WorkerMode::manual:
        return QStringLiteral("manual");
    case WorkerMode::auto_:
        return QStringLiteral("auto");
    case WorkerMode::edits:
        return QStringLiteral("edits");
    case WorkerMode::plan:
        return QStringLiteral("plan");
    }
    return QStringLiteral("manual");
}

std::optional<WorkerMode> workerModeFromName(const QString &name)
{
    for (const auto mode : kModes) {
        if (workerModeName(mode) == name)
            return mode;
    }
    return std::nullopt;
}
