#include "updater/linux_folder_installer.h"

#include "updater/apply_script.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {
bool writable(const QString &path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}
} // namespace

LinuxFolderInstaller::LinuxFolderInstaller(QString executablePath, QString cacheFolder)
    : m_executablePath(std::move(executablePath))
    , m_cacheFolder(std::move(cacheFolder))
{
}

std::optional<QString> LinuxFolderInstaller::installFolder(const QString &executablePath)
{
    const QFileInfo executable(executablePath);
    const QDir bin = executable.absoluteDir();
    const auto folder = QFileInfo(bin.absolutePath()).absolutePath();
    // The system's own prefixes hold other programs too: swapping one would take them
    // away, and as root it would even be writable.
    static const QStringList systemPrefixes{QStringLiteral("/"),     QStringLiteral("/usr"), QStringLiteral("/usr/local"),
                                            QStringLiteral("/opt"),  QStringLiteral("/snap"), QStringLiteral("/app")};
    if (bin.dirName() != u"bin" || systemPrefixes.contains(QDir::cleanPath(folder)))
        return std::nullopt;
    return folder;
}

bool LinuxFolderInstaller::canInstallHere() const
{
    const auto folder = installFolder(m_executablePath);
    // A system package (/usr/bin) is not ours to replace, nor is a build tree.
    return folder && writable(*folder) && writable(QFileInfo(*folder).absolutePath())
        && !QFileInfo::exists(*folder + QStringLiteral("/CMakeCache.txt"));
}

Result<InstallCommand> LinuxFolderInstaller::prepare(const QString &download, bool relaunch) const
{
    if (!canInstallHere())
        return Failure { QStringLiteral(
            "This copy of Olva cannot update itself; download the new version from the Olva website.") };
    return InstallCommand { linuxApplyScript(),
        { download, *installFolder(m_executablePath), relaunch ? QStringLiteral("1") : QStringLiteral("0") } };
}
