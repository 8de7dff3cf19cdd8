#include "desktop/launch_at_login.h"

#include "platform/login_item.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QString kNoHome = QStringLiteral("The home folder is not known.");
} // namespace

LaunchAtLogin::LaunchAtLogin(QString appId, QString executablePath)
    : m_appId(std::move(appId))
    , m_executablePath(executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(executablePath))
{
}

bool LaunchAtLogin::isEnabled() const
{
    const auto file = loginItemFile(m_appId, m_executablePath);
    return file && QFileInfo::exists(file->path);
}

Result<Done> LaunchAtLogin::set(bool on) const
{
    return on ? write() : erase();
}

Result<Done> LaunchAtLogin::write() const
{
    const auto file = loginItemFile(m_appId, m_executablePath);
    if (!file)
        return Failure { kNoHome };
    if (!QDir().mkpath(QFileInfo(file->path).absolutePath()))
        return Failure { QStringLiteral("Could not create the folder for the login item.") };
    QSaveFile out(file->path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file->content) != file->content.size() || !out.commit())
        return Failure { QStringLiteral("Could not write the login item.") };
    return Done {};
}

Result<Done> LaunchAtLogin::erase() const
{
    const auto file = loginItemFile(m_appId, m_executablePath);
    if (!file)
        return Failure { kNoHome };
    if (QFileInfo::exists(file->path) && !QFile::remove(file->path))
        return Failure { QStringLiteral("Could not remove the login item.") };
    return Done {};
}
