#include "computer/shell_identity.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

namespace {
QString safeName(QString text)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]"));
    return text.remove(unsafe);
}
} // namespace

QJsonObject shellIdentity(const QProcessEnvironment &env, const QString &hostName)
{
    const auto user = env.value(QStringLiteral("USER"), env.value(QStringLiteral("USERNAME"), QStringLiteral("you")));
    const auto shell = env.contains(QStringLiteral("SHELL")) ? QFileInfo(env.value(QStringLiteral("SHELL"))).fileName()
                                                             : QStringLiteral("zsh");
    return {
        {QStringLiteral("user"), safeName(user)},
        {QStringLiteral("host"), safeName(hostName.section(u'.', 0, 0))},
        {QStringLiteral("shell"), shell},
    };
}

QJsonObject shellIdentity()
{
    return shellIdentity(QProcessEnvironment::systemEnvironment(), QSysInfo::machineHostName());
}
