#pragma once

#include <QJsonObject>
#include <QProcessEnvironment>

// Who and where the live terminal's prompt says it is: {"user", "host", "shell"}.
QJsonObject shellIdentity(const QProcessEnvironment &env, const QString &hostName);
// The same for this process and machine.
QJsonObject shellIdentity();
