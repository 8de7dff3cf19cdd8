#include "platform/reduced_motion.h"

#include <QCoroProcess>
#include <QProcess>
#include <QStandardPaths>

// GNOME (and desktops that share its settings schema) keeps the switch in
// org.gnome.desktop.interface enable-animations.
QCoro::Task<std::optional<bool>> desktopReducesMotion()
{
    const auto program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty())
        co_return std::nullopt;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const QStringList arguments { QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
        QStringLiteral("enable-animations") };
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
