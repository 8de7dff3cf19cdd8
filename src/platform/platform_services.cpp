#include "platform/platform_services.h"

#include "platform/overlay_window_flags.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#if defined(Q_OS_MACOS)
#include "updater/mac_bundle_installer.h"
namespace {
// The per-user temporary folder of macOS is private to the user.
std::unique_ptr<UpdateInstaller> updateInstaller()
{
    return std::make_unique<MacBundleInstaller>(QCoreApplication::applicationFilePath(), QDir::tempPath());
}
} // namespace
#else
#include "updater/linux_folder_installer.h"
namespace {
// /tmp is shared on Linux: downloads go below the user's own cache folder.
std::unique_ptr<UpdateInstaller> updateInstaller()
{
    return std::make_unique<LinuxFolderInstaller>(
        QCoreApplication::applicationFilePath(), QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}
} // namespace
#include "computer/host_tools.h"
#include "platform/linux/desktop_url_opener.h"
#include "platform/linux/freedesktop_notifier.h"
#include "platform/linux/linux_capture_channel.h"
#include "platform/linux/qt_overlay_window_flags.h"
#include "platform/linux/system_tray.h"
#include "platform/linux/xcb_global_hotkeys.h"
using NotifierImpl = FreedesktopNotifier;
using UrlOpenerImpl = DesktopUrlOpener;
using TrayImpl = SystemTray;
using GlobalHotkeysImpl = XcbGlobalHotkeys;
std::unique_ptr<CaptureChannel> captureChannel()
{
    return std::make_unique<LinuxCaptureChannel>(createHostTools());
}
using OverlayWindowFlagsImpl = QtOverlayWindowFlags;
const QStringList kPrivateApps { QStringLiteral("KeePassXC"), QStringLiteral("Seahorse"),
    QStringLiteral("KWalletManager"), QStringLiteral("Secrets") };
#endif

std::unique_ptr<PlatformServices> createPlatformServices()
{
    auto services = std::make_unique<PlatformServices>();
    services->notifier = std::make_unique<NotifierImpl>();
    services->opener = std::make_unique<UrlOpenerImpl>();
    services->tray = std::make_unique<TrayImpl>();
    services->hotkeys = std::make_unique<GlobalHotkeysImpl>();
    services->capture = captureChannel();
    services->privateApps = kPrivateApps;
    return services;
}

std::unique_ptr<OverlayWindowFlags> createOverlayWindowFlags()
{
    return std::make_unique<OverlayWindowFlagsImpl>();
}

std::unique_ptr<UpdateInstaller> createUpdateInstaller()
{
    return updateInstaller();
}
