#pragma once

#include "config/result.h"

#include <QString>

// Starts the application hidden when the user signs in, through the system's
// per-user login item file (an XDG autostart entry on Linux, a LaunchAgent on a Mac).
// The feature is on exactly when that file exists.
class LaunchAtLogin final {
public:
    // `executablePath` defaults to the running executable.
    explicit LaunchAtLogin(QString appId, QString executablePath = {});

    // False when the file is missing or cannot be checked.
    bool isEnabled() const;
    // On writes the file (and its folders), replacing an earlier one; off deletes it
    // if present.
    Result<Done> set(bool on) const;

private:
    Result<Done> write() const;
    Result<Done> erase() const;

    QString m_appId;
    QString m_executablePath;
};
