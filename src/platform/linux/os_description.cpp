#include "platform/os_description.h"

#include <QFile>
#include <QStringList>

#include <sys/utsname.h>

namespace {
QByteArray readOsRelease()
{
    // The first is the administrator's, the second the distribution's fallback.
    for (const char *path : { "/etc/os-release", "/usr/lib/os-release" }) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            return file.read(64 * 1024);
    }
    return {};
}

QString kernelRelease()
{
    struct utsname names { };
    return ::uname(&names) == 0 ? QString::fromUtf8(names.release) : QString();
}

// The value of a shell-style assignment: quotes removed, backslash escapes resolved.
QString unquoted(const QByteArray &value)
{
    QByteArray text = value.trimmed();
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
        text = text.mid(1, text.size() - 2);
        QByteArray plain;
        for (qsizetype i = 0; i < text.size(); ++i)
            plain += (text[i] == '\\' && i + 1 < text.size()) ? text[++i] : text[i];
        text = plain;
    }
    return QString::fromUtf8(text);
}
} // namespace

QString osReleasePrettyName(const QByteArray &osRelease)
{
    for (const auto &line : osRelease.split('\n')) {
        if (line.startsWith("PRETTY_NAME="))
            return unquoted(line.mid(int(sizeof("PRETTY_NAME=")) - 1));
    }
    return {};
}

QString operatingSystemDescription()
{
    QStringList parts { QStringLiteral("linux") };
    for (const auto &part : { osReleasePrettyName(readOsRelease()), kernelRelease() }) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(u' ');
}
