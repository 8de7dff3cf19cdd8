#pragma once

#include "config/result.h"

#include <QString>
#include <QStringList>

// The script and its arguments (after the quitting process's id) that replace the
// installed copy with a download.
struct InstallCommand final {
    QString script;
    QStringList arguments;
};

// How this kind of installation is updated: which manifest entry it takes, where its
// downloads go, and how it is replaced.
class UpdateInstaller {
public:
    virtual ~UpdateInstaller() = default;
    // The manifest's "files" member for this platform ("mac", "linux").
    virtual QString manifestKey() const = 0;
    // The folder that holds the private download folder "olva-update".
    virtual QString downloadBase() const = 0;
    // False when this copy cannot replace itself (installed by the system): the user is
    // sent to the download page instead.
    virtual bool canInstallHere() const = 0;
    virtual Result<InstallCommand> prepare(const QString &download, bool relaunch) const = 0;
};
