#pragma once

#include "computer/worker_mode.h"
#include "config/result.h"

#include <QCoroTask>
#include <QString>

#include <functional>

enum class FolderAction { list, read, write, mkdir, copy, move, remove, pwd };

// One thing a digital person does with files strictly inside its folder, without a
// shell: relative paths only, no links anywhere on the way, the permission asked
// again between steps, and new content put in place by a rename.
struct FolderOperation final {
    static constexpr qsizetype kMaxPath = 512;

    FolderAction action = FolderAction::pwd;
    // "/"-separated and relative to the folder; "." is the folder itself.
    QString path = QStringLiteral(".");
    // The whole new content, for write only.
    QString text;
    // The destination, for copy and move only.
    QString to;

    // Reads the JSON object a person writes after "olva-file "; failures carry the
    // message the person gets back.
    static Result<FolderOperation> parse(const QString &json);
    // Whether the user approves it first in `mode`: changes in auto, nothing in
    // edits, everything otherwise.
    bool needsReview(WorkerMode mode) const;
    // Does it inside `directory` and returns what to tell the person. `stillAllowed`
    // is asked between the steps and for every slice of a copy; a false answer stops
    // the operation and leaves nothing half done.
    QCoro::Task<Result<QString>> run(QString directory, std::function<bool()> stillAllowed) const;
};
