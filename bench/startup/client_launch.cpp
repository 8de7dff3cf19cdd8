#include "startup/client_launch.h"

#include <unistd.h>

namespace {
bool runningAsRoot()
{
    return geteuid() == 0;
}

QProcessEnvironment isolatedEnvironment(const QString &home)
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    return env;
}

// What both Qt WebEngine programs start with: the same platform and engine flags.
QProcessEnvironment webEngineEnvironment(const QString &home)
{
    auto env = isolatedEnvironment(home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.webenginecontext.info=false"));
    // The same rendering path as the Chromium run below.
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    if (runningAsRoot())
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    return env;
}

QString homeOf(const QUrl &origin)
{
    return origin.resolved(QUrl(QStringLiteral("/home"))).toString();
}
} // namespace

Client olvaClient(const QString &program)
{
    return { QStringLiteral("olva"), [program](const QString &home, const QUrl &origin) {
                auto env = webEngineEnvironment(home);
                env.insert(QStringLiteral("OLVA_WEB_ORIGIN"), origin.toString());
                env.insert(QStringLiteral("OLVA_SITE_ORIGIN"), origin.toString());
                return ClientLaunch { program, {}, env };
            } };
}

Client bareViewClient(const QString &program, QSize windowSize)
{
    return { QStringLiteral("bare view"), [program, windowSize](const QString &home, const QUrl &origin) {
                const QStringList arguments { homeOf(origin), QString::number(windowSize.width()),
                    QString::number(windowSize.height()) };
                return ClientLaunch { program, arguments, webEngineEnvironment(home) };
            } };
}

Client chromiumClient(const QString &program, QSize windowSize)
{
    return { QStringLiteral("Chromium app mode"), [program, windowSize](const QString &home, const QUrl &origin) {
                QStringList arguments {
                    QStringLiteral("--app=") + homeOf(origin),
                    QStringLiteral("--user-data-dir=") + home + QStringLiteral("/chromium-profile"),
                    QStringLiteral("--window-size=%1,%2").arg(windowSize.width()).arg(windowSize.height()),
                    QStringLiteral("--no-first-run"),
                    QStringLiteral("--disable-gpu"),
                    QStringLiteral("--disable-background-networking"),
                    QStringLiteral("--disable-component-update"),
                    QStringLiteral("--disable-sync"),
                };
                if (runningAsRoot())
                    arguments << QStringLiteral("--no-sandbox");
                return ClientLaunch { program, arguments, isolatedEnvironment(home) };
            } };
}
