#pragma once

#include <QList>

#include <optional>

// A process and all its descendants, read from /proc; the root first. Nothing for
// the id 0 of a process that is not running.
QList<qint64> processTree(qint64 root);
// Processes whose command line contains `text`: helpers a client started that left its
// tree (Chromium's crash handler daemonizes), found by the client's own home folder.
QList<qint64> processesMentioning(const QByteArray &text);
// The sum of the proportional set sizes (KiB) of `processes`, from smaps_rollup;
// nothing when none could be read.
std::optional<double> pssKib(const QList<qint64> &processes);
