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

QString workerModeDescription(WorkerMode mode, const QString &folder)
{
    switch (mode) {
    case WorkerMode::manual:
        return QStringLiteral("Review each desktop operation before it runs.");
    case WorkerMode::auto_:
        return QStringLiteral("Automatically read and list files in ") + folder
            + QStringLiteral(". Edits need your approval.");
    case WorkerMode::edits:
        return QStringLiteral("Read and edit files in ") + folder
            + QStringLiteral(", run terminal commands and brief coding assistants such as Claude Code, all without "
                             "asking again. They act as your user with full access to this computer.");
    case WorkerMode::plan:
        return QStringLiteral("Plan the work without executing desktop commands.");
    }
    return {};
}
