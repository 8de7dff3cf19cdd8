#include "platform/launch_agent_plist.h"

#include <QStringList>

namespace {
QString xmlText(const QString &text)
{
    return text.toHtmlEscaped().replace(u'\'', QStringLiteral("&apos;"));
}

QString stringElement(const QString &text)
{
    return QStringLiteral("<string>") + xmlText(text) + QStringLiteral("</string>");
}
} // namespace

QByteArray launchAgentPlist(const QString &appId, const QString &appPath)
{
    QString arguments;
    for (const auto &argument : { QStringLiteral("/usr/bin/open"), QStringLiteral("-a"), appPath,
             QStringLiteral("--args"), QStringLiteral("--background") })
        arguments += stringElement(argument);
    const QStringList lines {
        QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>)"),
        QStringLiteral(
            R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">)"),
        QStringLiteral(R"(<plist version="1.0">)"),
        QStringLiteral("<dict>"),
        QStringLiteral("  <key>Label</key>") + stringElement(appId),
        QStringLiteral("  <key>ProgramArguments</key><array>") + arguments + QStringLiteral("</array>"),
        QStringLiteral("  <key>RunAtLoad</key><true/>"),
        QStringLiteral("</dict>"),
        QStringLiteral("</plist>"),
    };
    return (lines.join(u'\n') + u'\n').toUtf8();
}

std::optional<QString> applicationBundlePath(const QString &executablePath)
{
    const auto parts = executablePath.split(u'/');
    for (auto i = parts.size() - 1; i >= 0; --i) {
        if (parts[i].endsWith(QStringLiteral(".app")))
            return parts.mid(0, i + 1).join(u'/');
    }
    return std::nullopt;
}
