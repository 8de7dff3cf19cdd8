#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryFile>

// Runs `node --check` over a script when node is on PATH: the syntax check of the web
// engine's own parser without starting it. Returns the error text, empty when the
// script parses; nullopt when node is not there.
inline std::optional<QString> nodeSyntaxError(const QString &script)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        return std::nullopt;
    QTemporaryFile file(QStringLiteral("olva-script-XXXXXX.js"));
    if (!file.open())
        return QStringLiteral("could not write the script");
    file.write(script.toUtf8());
    file.close();
    QProcess process;
    process.start(node, { QStringLiteral("--check"), file.fileName() });
    if (!process.waitForFinished(20000))
        return QStringLiteral("node did not finish");
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardError());
}
