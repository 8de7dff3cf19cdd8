#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The macOS LaunchAgent property list that opens the application at `appPath` with
// "--background" when the user signs in. Every text is escaped for XML.
QByteArray launchAgentPlist(const QString &appId, const QString &appPath);

// The application bundle holding `executablePath` (the path up to its last component
// ending in ".app"), or nothing.
std::optional<QString> applicationBundlePath(const QString &executablePath);
