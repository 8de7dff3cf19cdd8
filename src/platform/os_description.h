#pragma once

#include <QByteArray>
#include <QString>

// The operating system as the system specs name it: the platform ("linux", "macos"),
// a blank and this system's own version string.
QString operatingSystemDescription();

// PRETTY_NAME of an os-release file's text, unquoted; empty when it has none.
QString osReleasePrettyName(const QByteArray &osRelease);
