#pragma once

#include "computer/code_editor.h"

#include <QList>
#include <QString>
#include <QStringList>

// Where the user's tools live on macOS and the commands that start them: plain data,
// so that it is checked on every system.

// The editors and assistants, in the order they are offered; `home` may be empty.
QList<ToolCandidate> macToolCandidates(const QString &home);
// The places a command-line tool named `name` installs.
QStringList macCommandPlaces(const QString &home, const QString &name);
// A candidate counts when its application bundle is a folder, or its file exists.
bool macToolPresent(const QString &path);
// "/usr/bin/open" arguments for a desktop tool.
QStringList macOpenArguments(const CodeEditor &tool, const QString &folder, const QString &target);
// "/usr/bin/osascript" arguments that open a Terminal window in `folder` running the tool.
QStringList macTerminalArguments(const QString &folder, const QString &toolPath);
QStringList macBrowserCandidates(const QString &home);
QString macBrowserDataRoot(const QString &home);
