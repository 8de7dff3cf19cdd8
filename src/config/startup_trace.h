#pragma once

#include "build_config.h"

// Start-up milestones for finding where launch time goes. A developer build started with
// OLVA_STARTUP_TRACE=1 prints each one to stderr as
//   olva-startup-trace <steady clock ns> <ms since main> <milestone>
// (the clock is the one olva-bench-startup reads, so its figures line up); any other
// build compiles the calls away and prints nothing.
#if OLVA_DEVELOPER_BUILD
void startupTrace(const char *milestone);
#else
inline void startupTrace(const char *) { }
#endif
