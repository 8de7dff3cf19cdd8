#include "platform/os_description.h"

#include <QSysInfo>

QString operatingSystemDescription()
{
    return QStringLiteral("macos ") + QSysInfo::productVersion();
}

QString osReleasePrettyName(const QByteArray &)
{
    return {};
}
