#pragma once

#include "config/result.h"

#include <QList>
#include <QPair>
#include <QString>

// The start-up files that make zsh and bash print command and prompt marks. They
// live in one private directory per process, created on first use and shared by
// every session; run files for multi-line commands go there too.
namespace ShellIntegration {

// The directory's path, creating it and its files on first use (and again should it
// have been removed).
Result<QString> directory();

// Each file's path relative to the directory and its exact text.
QList<QPair<QString, QString>> files(const QString &directory);

// Writes a multi-line command to a new run file and returns its path.
Result<QString> writeRunFile(const QString &command);

// `text` in single quotes for a POSIX shell.
QString quote(const QString &text);

} // namespace ShellIntegration
