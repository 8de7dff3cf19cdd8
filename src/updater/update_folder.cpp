#include "updater/update_folder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
Failure refused(const QString &why)
{
    return Failure { QStringLiteral("the update folder ") + why };
}
} // namespace

Result<QString> privateUpdateFolder(const QString &base)
{
    if (base.isEmpty() || !QDir().mkpath(base))
        return refused(QStringLiteral("could not be created"));
    const auto path = QDir(base).absoluteFilePath(QStringLiteral("olva-update"));
    const auto native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return refused(QStringLiteral("could not be created"));
    struct stat info { };
    if (::lstat(native.constData(), &info) != 0)
        return refused(QStringLiteral("could not be read"));
    if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode))
        return refused(QStringLiteral("is not a folder"));
    if (info.st_uid != ::getuid())
        return refused(QStringLiteral("belongs to another user"));
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return refused(QStringLiteral("could not be made private"));
    return path;
}
