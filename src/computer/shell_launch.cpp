#include "computer/shell_launch.h"

#include <QFileInfo>

namespace {
#if defined(Q_OS_MACOS)
const QString kFallbackLang = QStringLiteral("en_US.UTF-8");
#else
// Often the only UTF-8 locale generated on a Linux system.
const QString kFallbackLang = QStringLiteral("C.UTF-8");
#endif

QProcessEnvironment terminalEnvironment(const QProcessEnvironment &env)
{
    auto copy = env;
    copy.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    copy.insert(QStringLiteral("COLORTERM"), QStringLiteral("truecolor"));
    copy.insert(QStringLiteral("TERM_PROGRAM"), QStringLiteral("Olva"));
    copy.insert(QStringLiteral("LANG"), env.value(QStringLiteral("LANG"), kFallbackLang));
    copy.remove(QStringLiteral("TERM_SESSION_ID"));
    return copy;
}

std::optional<QString> chooseShell(const QProcessEnvironment &env)
{
    QStringList candidates{QStringLiteral("/bin/zsh"), QStringLiteral("/bin/bash"), QStringLiteral("/bin/sh")};
    if (env.contains(QStringLiteral("SHELL")))
        candidates.prepend(env.value(QStringLiteral("SHELL")));
    for (const auto &candidate : candidates) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isFile())
            return candidate;
    }
    return std::nullopt;
}
} // namespace

Result<ShellLaunch> shellLaunch(const QProcessEnvironment &env, const QString &integrationDirectory)
{
    const auto program = chooseShell(env);
    if (!program)
        return Failure{QStringLiteral("Could not start a shell on this computer.")};
    ShellLaunch launch{*program, QFileInfo(*program).fileName(), {}, terminalEnvironment(env)};
    if (launch.name == u"zsh") {
        const auto userDir = env.value(QStringLiteral("ZDOTDIR"), env.value(QStringLiteral("HOME")));
        launch.environment.insert(QStringLiteral("OLVA_USER_ZDOTDIR"), userDir);
        launch.environment.insert(QStringLiteral("ZDOTDIR"), integrationDirectory + QStringLiteral("/zsh"));
        launch.arguments = {QStringLiteral("-l"), QStringLiteral("-i")};
    } else if (launch.name == u"bash") {
        launch.arguments = {QStringLiteral("--rcfile"), integrationDirectory + QStringLiteral("/bashrc"),
                            QStringLiteral("-i")};
    } else {
        launch.arguments = {QStringLiteral("-l"), QStringLiteral("-i")};
    }
    return launch;
}
