#pragma once

#include "computer/terminal_test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <signal.h>

// A folder of stand-in executables (small sh scripts), first on PATH for the life of
// the object, so that no test ever runs the real tools.
class StandInTools final {
public:
    QString folder() const { return m_dir.path(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Writes `body` as an executable sh script named `name`.
    QString add(const QString &name, const QByteArray &body) const
    {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path(name);
    }

    // A stand-in that writes each argument on a line of `name`.args and ends.
    QString recorder(const QString &name) const
    {
        return add(name,
            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.part\"\n"
            "mv \"$0.args.part\" \"$0.args\"\n");
    }
    // What a recorder was called with, once it ran.
    QStringList recorded(const QString &name) const
    {
        QFile file(path(name) + QStringLiteral(".args"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        auto lines = QString::fromUtf8(file.readAll()).split(u'\n');
        lines.removeLast();
        return lines;
    }

private:
    QTemporaryDir m_dir;
    ScopedEnv m_path { "PATH", m_dir.path().toLocal8Bit() + ':' + qgetenv("PATH") };
};

// True while the process exists and has not ended (a zombie has ended).
inline bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const auto text = stat.readAll();
    const auto state = text.mid(text.lastIndexOf(')') + 2, 1);
    return state != "Z" && state != "X";
}
