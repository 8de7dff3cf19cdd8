#include "platform/linux/xdg_autostart.h"

#include "platform/login_item.h"

#include <QDir>
#include <QStringList>

namespace {
// A quoted Exec argument: `"`, `` ` ``, `$` and `\` take a backslash inside the quotes,
// "%" would start a field code.
QString execArgument(const QString &argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
        if (c == u'%')
            quoted += u'%';
    }
    return u'"' + quoted + u'"';
}

// Escapes of a desktop entry string value, applied on top of the Exec quoting.
QString entryValue(QString value)
{
    return value.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\t', QStringLiteral("\\t"))
        .replace(u'\r', QStringLiteral("\\r"));
}

std::optional<QString> absoluteEnvironmentPath(const char *name)
{
    const auto value = qEnvironmentVariable(name);
    if (value.isEmpty() || !QDir::isAbsolutePath(value))
        return std::nullopt;
    return value;
}

std::optional<QString> configHome()
{
    if (const auto xdg = absoluteEnvironmentPath("XDG_CONFIG_HOME"))
        return xdg;
    if (const auto home = absoluteEnvironmentPath("HOME"))
        return *home + QStringLiteral("/.config");
    return std::nullopt;
}
} // namespace

QByteArray xdgAutostartEntry(const QString &executablePath)
{
    const QStringList lines {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=Olva"),
        QStringLiteral("Exec=") + entryValue(execArgument(executablePath) + QStringLiteral(" --background")),
        QStringLiteral("Terminal=false"),
        QStringLiteral("X-GNOME-Autostart-enabled=true"),
    };
    return (lines.join(u'\n') + u'\n').toUtf8();
}

std::optional<LoginItemFile> loginItemFile(const QString &appId, const QString &executablePath)
{
    const auto config = configHome();
    if (!config)
        return std::nullopt;
    return LoginItemFile { *config + QStringLiteral("/autostart/") + appId + QStringLiteral(".desktop"),
        xdgAutostartEntry(executablePath) };
}
