#pragma once

#include "computer/folder_path.h"
#include "config/result.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// The single steps of folder operations, each on an entry already resolved inside the
// folder; `status` is the entry's type read when it was resolved (nothing: missing).
// File-system failures come back with an empty message.
namespace FolderActions {
using StillAllowed = std::function<bool()>;

inline const QString kPermissionChanged = QStringLiteral("Permission changed.");

Result<QString> list(const FolderEntry &target, const std::optional<struct stat> &status);
Result<QString> read(const FolderEntry &target, const std::optional<struct stat> &status);
// Prepares the text in a temporary sibling and renames it onto the target, which
// keeps its permission bits.
Result<Done> write(const FolderEntry &target, const std::optional<struct stat> &status, const QString &text,
    const StillAllowed &stillAllowed);
Result<Done> makeDirectory(
    const FolderEntry &target, const std::optional<struct stat> &status, const StillAllowed &stillAllowed);
Result<Done> remove(const FolderEntry &target, const std::optional<struct stat> &status);
Result<Done> rename(const FolderEntry &source, const FolderEntry &destination);
// Streams a regular file into a temporary sibling of the destination in slices,
// giving the event loop its turn between them, and renames it into place.
QCoro::Task<Result<Done>> copy(FolderEntry source, FolderEntry destination, StillAllowed stillAllowed);
} // namespace FolderActions
