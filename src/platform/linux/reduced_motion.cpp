#include "platform/reduced_motion.h"

#include <QCoroProcess>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace {
// GNOME (and desktops that share its settings schema) keeps the switch in
// org.gnome.desktop.interface enable-animations.
QCoro::Task<std::optional<bool>> gnomeReducesMotion()
{
    const auto program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty())
        co_return std::nullopt;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const QStringList arguments{QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                                QStringLiteral("enable-animations")};
    const bool started = co_await qCoro(process).start(program, arguments);
    if (!started)
        co_return std::nullopt;
    const bool finished = co_await qCoro(process).waitForFinished(std::chrono::seconds(3));
    if (!finished || process.exitCode() != 0)
        co_return std::nullopt;
    const auto answer = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    if (answer == QLatin1String("false"))
        co_return true;
    if (answer == QLatin1String("true"))
        co_return false;
    co_return std::nullopt;
}

// Other GTK desktops keep the switch in settings.ini; KDE scales animations to nothing.
std::optional<bool> settingsFilesReduceMotion()
{
    const auto config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QSettings gtk(config + QStringLiteral("/gtk-3.0/settings.ini"), QSettings::IniFormat);
    const auto animations = gtk.value(QStringLiteral("Settings/gtk-enable-animations"));
    if (animations.isValid())
        return !animations.toBool();
    const QSettings kde(config + QStringLiteral("/kdeglobals"), QSettings::IniFormat);
    const auto factor = kde.value(QStringLiteral("KDE/AnimationDurationFactor"));
    if (factor.isValid())
        return factor.toDouble() == 0.0;
    return std::nullopt;
}
} // namespace

QCoro::Task<std::optional<bool>> desktopReducesMotion()
{
    const std::optional<bool> gnome = co_await gnomeReducesMotion();
    if (gnome)
        co_return gnome;
    co_return settingsFilesReduceMotion();
}
