#pragma once

#include "updater/update_installer.h"

#include <optional>

// The application bundle that holds the running executable, replaced from a disk image.
class MacBundleInstaller final : public UpdateInstaller {
public:
    MacBundleInstaller(QString executablePath, QString temporaryFolder);

    // The path up to and including the last component ending in ".app", or nothing.
    static std::optional<QString> appBundle(const QString &executablePath);

    QString manifestKey() const override { return QStringLiteral("mac"); }
    QString downloadBase() const override { return m_temporaryFolder; }
    bool canInstallHere() const override { return true; }
    Result<InstallCommand> prepare(const QString &download, bool relaunch) const override;

private:
    QString m_executablePath;
    QString m_temporaryFolder;
};
