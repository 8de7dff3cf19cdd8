#include "updater/mac_bundle_installer.h"

#include "updater/apply_script.h"

MacBundleInstaller::MacBundleInstaller(QString executablePath, QString temporaryFolder)
    : m_executablePath(std::move(executablePath))
    , m_temporaryFolder(std::move(temporaryFolder))
{
}

std::optional<QString> MacBundleInstaller::appBundle(const QString &executablePath)
{
    const auto components = executablePath.split(u'/');
    for (qsizetype i = components.size() - 1; i >= 0; --i) {
        if (components[i].endsWith(u".app"))
            return components.mid(0, i + 1).join(u'/');
    }
    return std::nullopt;
}

Result<InstallCommand> MacBundleInstaller::prepare(const QString &download, bool relaunch) const
{
    const auto bundle = appBundle(m_executablePath);
    if (!bundle)
        return Failure { QStringLiteral("Olva.app not found") };
    return InstallCommand { macApplyScript(),
        { download, *bundle, relaunch ? QStringLiteral("1") : QStringLiteral("0") } };
}
