#pragma once

#include "config/result.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

// A digital person's own git worktree: a checkout of its granted folder's repository on
// a branch of its own, under the repository's ".olva/worktrees", so that its changes
// stay apart from the user's until the branch is merged. The record is the branch and
// the person's directory inside the worktree (links resolved). The program never
// removes a worktree or its branch: turning it off only forgets the setting.
struct PersonWorktree final {
    QString branch;
    QString directory;
    bool operator==(const PersonWorktree &) const = default;

    // Every git call ends after this long at most.
    static constexpr std::chrono::milliseconds kGitLimit { 60000 };

    // "olva/" + slug.
    static QString branchFor(const QString &slug);
    // The worktree's folder name: the display name's letters and digits, then the last
    // six of the id's. Empty when neither has an ASCII letter or digit.
    static QString slug(const QString &name, const QString &id);
    // The root (links resolved) of the git repository that holds `folder`; nothing when
    // it is in none, or git is missing, fails or takes too long.
    static QCoro::Task<std::optional<QString>> repository(QString folder, std::chrono::milliseconds limit = kGitLimit);
    // The worktree for the person named by `slug`: an existing one is reused as it is,
    // otherwise git adds it, on the branch that exists already or a new one. Fails with a
    // message, or with an empty one when git could not be run.
    static QCoro::Task<Result<PersonWorktree>> create(
        QString folder, QString slug, std::chrono::milliseconds limit = kGitLimit);
};
