#include "computer/shell_launch.h"

#include "platform/system_identity.h"

#include <QFileInfo>

namespace {

QProcessEnvironment terminalEnvironment(const QProcessEnvironment &env)
{
    auto copy = env;
    copy.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    copy.insert(QStringLiteral("COLORTERM"), QStringLiteral("truecolor"));
    copy.insert(QStringLiteral("TERM_PROGRAM"), QStringLiteral("Olva"));
    copy.insert(QStringLiteral("LANG"), env.value(QStringLiteral("LANG"), fallbackTerminalLang()));
    copy.remove(QStringLiteral("TERM_SESSION_ID"));
    return copy;
}

const QString kBash = QStringLiteral("/bin/bash");
const QStringList kDefaults{QStringLiteral("/bin/zsh"), kBash, QStringLiteral("/bin/sh")};

bool exists(const QString &program) { return !program.isEmpty() && QFileInfo(program).isFile(); }

bool hasIntegration(const QString &program)
{
    static const QStringList integrated{QStringLiteral("zsh"), QStringLiteral("bash"), QStringLiteral("sh"),
                                        QStringLiteral("dash")};
    return integrated.contains(QFileInfo(program).fileName());
}

std::optional<QString> firstExisting(const QStringList &candidates)
{
    for (const auto &candidate : candidates) {
        if (exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

// The user's shell when the integration can make it report prompts. Any other (fish,
// a custom one) would leave every command "still running": bash runs instead when it exists.
std::optional<QString> chooseShell(const QProcessEnvironment &env)
{
    const auto own = env.value(QStringLiteral("SHELL"));
    if (exists(own) && (hasIntegration(own) || !exists(kBash)))
        return own;
    return exists(own) ? std::optional(kBash) : firstExisting(kDefaults);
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
        if (launch.name == u"sh" || launch.name == u"dash") {
            launch.environment.insert(QStringLiteral("OLVA_USER_ENV"), env.value(QStringLiteral("ENV")));
            launch.environment.insert(QStringLiteral("ENV"), integrationDirectory + QStringLiteral("/shrc"));
        }
        launch.arguments = {QStringLiteral("-l"), QStringLiteral("-i")};
    }
    return launch;
}
