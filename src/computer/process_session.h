#pragma once

#include <QList>

// The processes of one session (the shell of a terminal and everything started from
// it that did not leave the session), read from /proc.
namespace ProcessSession {

// When the process began, in clock ticks after boot; -1 when there is no such process.
qint64 startTime(qint64 pid);

// Every process that has not ended whose session id is `leader`. Empty when the leader's process id now
// names a different process (one started at another time than `leaderStart`), so a
// reused id never reaches a stranger's session.
QList<qint64> members(qint64 leader, qint64 leaderStart);

// Sends `signal` to every member; true when there was one.
bool signalAll(qint64 leader, qint64 leaderStart, int signal);

} // namespace ProcessSession
