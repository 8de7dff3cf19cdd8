#include "platform/platform_services.h"

#if defined(Q_OS_MACOS)
#else
#include "platform/linux/desktop_url_opener.h"
#include "platform/linux/freedesktop_notifier.h"
#include "platform/linux/system_tray.h"
#include "platform/linux/xcb_global_hotkeys.h"
using NotifierImpl = FreedesktopNotifier;
using UrlOpenerImpl = DesktopUrlOpener;
using TrayImpl = SystemTray;
using GlobalHotkeysImpl = XcbGlobalHotkeys;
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
    services->privateApps = kPrivateApps;
    return services;
}
