#pragma once

#include "updater/update_installer.h"

// The install folder of an unpacked archive ("<install>/bin/olva"), replaced as a whole.
class LinuxFolderInstaller final : public UpdateInstaller {
public:
    LinuxFolderInstaller(QString executablePath, QString cacheFolder);

    // The parent of the folder holding the executable, when that folder is "bin".
    static std::optional<QString> installFolder(const QString &executablePath);

    QString manifestKey() const override { return QStringLiteral("linux"); }
    QString downloadBase() const override { return m_cacheFolder; }
    bool canInstallHere() const override;
    Result<InstallCommand> prepare(const QString &download, bool relaunch) const override;

private:
    QString m_executablePath;
    QString m_cacheFolder;
};
