#include "platform/launch_agent_plist.h"
#include "platform/login_item.h"

#include <QDir>

std::optional<LoginItemFile> loginItemFile(const QString &appId, const QString &executablePath)
{
    const auto home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        return std::nullopt;
    return LoginItemFile { home + QStringLiteral("/Library/LaunchAgents/") + appId + QStringLiteral(".plist"),
        launchAgentPlist(appId, applicationBundlePath(executablePath).value_or(executablePath)) };
}
