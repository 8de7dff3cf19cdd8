#pragma once

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// The lines of `git status --porcelain --untracked-files=all` in `directory`, as they
// stand; nothing when git is missing, fails, or takes longer than `limit`.
QCoro::Task<std::optional<QSet<QString>>> gitChanges(
    QString directory, std::chrono::milliseconds limit = std::chrono::seconds(10));

// The entries present after and not before (all of them without a before-state), in
// text order.
QStringList changedEntries(const std::optional<QSet<QString>> &before, const QSet<QString> &after);
