#pragma once

#include "updater/update_installer.h"

// Downloads into a folder of the test; the install script only leaves a mark ("ran" in
// its own folder, holding the download's path and the relaunch flag).
class TestInstaller final : public UpdateInstaller {
public:
    explicit TestInstaller(QString base)
        : m_base(std::move(base))
    {
    }
    QString manifestKey() const override { return QStringLiteral("linux"); }
    QString downloadBase() const override { return m_base; }
    bool canInstallHere() const override { return installable; }
    Result<InstallCommand> prepare(const QString &download, bool relaunch) const override
    {
        return InstallCommand { QStringLiteral("#!/bin/sh\necho \"$2 $3\" > \"$(dirname \"$0\")/ran\"\n"),
            { download, relaunch ? QStringLiteral("1") : QStringLiteral("0") } };
    }
    bool installable = true;

private:
    QString m_base;
};
