#pragma once

#include "computer/person_worktree.h"
#include "computer/worker_mode.h"

#include <QObject>
#include <QString>

#include <optional>

class PreferencesStore;

// Every persistent decision about what digital people may do on this computer: the
// global switch and, per person, a granted folder, an optional worktree and a mode.
// No cache: every read goes to the preferences store. Every write emits changed()
// after the store was updated.
class ComputerSettings final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComputerSettings)

public:
    explicit ComputerSettings(PreferencesStore &store, QObject *parent = nullptr);

    // The compact JSON text of [scope, workerId].
    static QString personKey(const QString &scope, const QString &workerId);
    // The id in a worker label "Name (id)", if it has one.
    static std::optional<QString> workerId(const QString &label);

    bool enabled() const;
    void setEnabled(bool value);

    std::optional<QString> folder(const QString &key) const;
    // Only while the stored path is a directory on disk.
    std::optional<PersonWorktree> worktree(const QString &key) const;
    // The worktree's directory when there is a folder and a worktree, else the folder.
    std::optional<QString> directory(const QString &key) const;
    bool canUseComputer(const QString &key) const;
    WorkerMode mode(const QString &scope, const QString &label) const;

    void grantFolder(const QString &key, const QString &path);
    void revokeFolder(const QString &key);
    void setWorktree(const QString &key, const std::optional<PersonWorktree> &worktree);
    void setMode(const QString &scope, const QString &label, WorkerMode mode);

Q_SIGNALS:
    void changed();

private:
    static QString modeKey(const QString &scope, const QString &label);
    PreferencesStore &m_store;
};
