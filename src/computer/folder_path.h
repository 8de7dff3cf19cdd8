#pragma once

#include "computer/unique_fd.h"
#include "config/result.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>

// One entry inside a person's folder, reached by opening every directory on the way
// from the folder without following links. Effects go through `parent`, so swapping
// a directory on the path for a link after the walk cannot lead them elsewhere.
struct FolderEntry final {
    UniqueFd parent;
    // The entry's name in `parent`; empty for the folder itself.
    QByteArray name;
    QString path;

    // The entry's type and mode, links not followed; nothing when it does not exist.
    std::optional<struct stat> status() const;
    // Opens the entry itself without following a link (the folder itself when the name is empty).
    UniqueFd open(int flags, mode_t mode = 0) const;
};

// Nothing when every "/"-separated segment is a plain name; otherwise the refusal.
std::optional<QString> relativePathRefusal(const QString &relative);

// Opens the granted folder after checking that its path holds no links.
Result<UniqueFd> openFolder(const QString &directory);

// Walks `relative` ("." for the folder itself) down from the open folder `root`.
// Every directory on the way must exist and none may be a link; the last segment
// may name something that does not exist yet but is never a link.
Result<FolderEntry> resolveInFolder(const UniqueFd &root, const QString &directory, const QString &relative);
