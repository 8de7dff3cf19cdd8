#pragma once

#include "config/result.h"

#include <QProcessEnvironment>
#include <QStringList>

// How to run the user's interactive shell inside a terminal: which program, with
// which arguments and environment.
struct ShellLaunch final {
    QString program;
    QString name; // the program's last path component
    QStringList arguments;
    QProcessEnvironment environment;
};

// From the process environment `env` and the integration directory. Fails when no
// shell executable exists.
Result<ShellLaunch> shellLaunch(const QProcessEnvironment &env, const QString &integrationDirectory);
