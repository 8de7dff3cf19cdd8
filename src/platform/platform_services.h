#pragma once

#include "platform/capture_channel.h"
#include "platform/global_hotkeys.h"
#include "platform/notifier.h"
#include "platform/tray.h"
#include "platform/url_opener.h"

#include <QStringList>

#include <memory>

class UpdateInstaller;

// The native services of this operating system, picked in one place. A service left
// null counts as absent.
struct PlatformServices final {
    std::unique_ptr<Notifier> notifier;
    std::unique_ptr<UrlOpener> opener;
    std::unique_ptr<Tray> tray;
    std::unique_ptr<GlobalHotkeys> hotkeys;
    // Copilot's capture services; none means nothing can be captured.
    std::unique_ptr<CaptureChannel> capture;
    // This system's password managers: Copilot never reads their windows.
    QStringList privateApps;
};

std::unique_ptr<PlatformServices> createPlatformServices();

// How this kind of installation replaces itself with a newer build.
std::unique_ptr<UpdateInstaller> createUpdateInstaller();
