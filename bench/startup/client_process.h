#pragma once

#include <QCoroTask>

struct ClientLaunch;
#include <QList>
#include <QProcess>
#include <QString>

// A fresh home folder for one client start: HOME and its XDG folders, the runtime one
// private as the XDG rules want, and a folder to grant as a workspace.
void makeClientHome(const QString &home);
// Sets `process` up to start `launch` with its output, both channels, in `logPath`.
void prepareClient(QProcess &process, const ClientLaunch &launch, const QString &logPath);
// The client's process tree and the helpers it started that left the tree.
QList<qint64> clientProcesses(const QProcess &process, const QString &home);
// SIGTERM to the client, then SIGKILL to whatever is left of the tree it had; waits
// until all of it is gone so that the next start runs alone.
QCoro::Task<> stopClient(QProcess &process, const QString &home);
