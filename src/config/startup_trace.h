#pragma once

#include "build_config.h"

// Start-up milestones for finding where launch time goes. A developer build started with
// OLVA_STARTUP_TRACE=1 prints each one to stderr as
//   olva-startup-trace <steady clock ns> <ms since main> <milestone>
// (the clock is the one olva-bench-startup reads, so its figures line up); any other
// build compiles the calls away and prints nothing.
// startupTraceLoopStalls() then watches the event loop for `forMs` and prints every
// stretch longer than 30 ms in which it ran nothing, as
//   olva-startup-stall <steady clock ns at its end> <ms since main> <ms held> <ms of CPU>
// (little CPU: the process waited or was not scheduled; much: something ran that long)
#if OLVA_DEVELOPER_BUILD
void startupTrace(const char *milestone);
void startupTraceLoopStalls(int forMs);
#else
inline void startupTrace(const char *) { }
inline void startupTraceLoopStalls(int) { }
#endif
