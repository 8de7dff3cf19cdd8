#include "platform/platform_services.h"

#if defined(Q_OS_MACOS)
#else
#include "platform/linux/desktop_url_opener.h"
#include "platform/linux/freedesktop_notifier.h"
using NotifierImpl = FreedesktopNotifier;
using UrlOpenerImpl = DesktopUrlOpener;
#endif

std::unique_ptr<PlatformServices> createPlatformServices()
{
    auto services = std::make_unique<PlatformServices>();
    services->notifier = std::make_unique<NotifierImpl>();
    services->opener = std::make_unique<UrlOpenerImpl>();
    return services;
}
