#pragma once

#include "platform/notifier.h"
#include "platform/url_opener.h"

#include <memory>

// The native services of this operating system, picked in one place.
struct PlatformServices final {
    std::unique_ptr<Notifier> notifier;
    std::unique_ptr<UrlOpener> opener;
};

std::unique_ptr<PlatformServices> createPlatformServices();
