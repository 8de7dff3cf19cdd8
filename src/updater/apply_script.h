#pragma once

#include <QString>

// The install scripts, run by /bin/sh as "apply.sh PID DOWNLOAD TARGET RELAUNCH" once
// the application has quit. Each waits for PID to end, stages the new build beside
// TARGET, swaps the two with renames (putting the old one back when the second rename
// fails), and starts the new build when RELAUNCH is "1". Any failure before the swap
// exits with 1 and leaves TARGET untouched.

// macOS: DOWNLOAD is a disk image holding "Olva.app", TARGET the installed bundle. The
// staged bundle must pass a strict signature check and carry the installed bundle's
// team identifier.
QString macApplyScript();

// Linux: DOWNLOAD is a gzip'd tar with one top folder holding "bin/olva", TARGET the
// install folder (the parent of the executable's folder).
QString linuxApplyScript();
