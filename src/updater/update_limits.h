#pragma once

#include <chrono>

// Time limits of the update traffic. A download that stops delivering for `downloadStall`
// is given up, so a hung connection cannot hold the updater at "downloading" for good.
struct UpdateLimits final {
    std::chrono::milliseconds manifestConnect { 10'000 };
    std::chrono::milliseconds manifestHeaders { 20'000 };
    std::chrono::milliseconds downloadConnect { 15'000 };
    std::chrono::milliseconds downloadStall { 60'000 };
};
