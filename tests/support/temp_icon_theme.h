#pragma once

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>

// An icon theme search path of its own for the life of the object, where "hicolor" holds
// the given icon names (48 px, drawn from `source`) or nothing at all.
class TempIconTheme final {
public:
    explicit TempIconTheme(
        const QStringList &names = {}, const QString &source = QStringLiteral(":/assets/icon/olva-mark.png"))
    {
        const auto hicolor = m_dir.path() + QStringLiteral("/hicolor");
        QDir().mkpath(hicolor + QStringLiteral("/48x48/apps"));
        QFile index(hicolor + QStringLiteral("/index.theme"));
        if (index.open(QIODevice::WriteOnly))
            index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
        index.close();
        for (const auto &name : names)
            QFile::copy(source, hicolor + QStringLiteral("/48x48/apps/") + name + QStringLiteral(".png"));
        // Setting the paths again makes the loader forget what it looked up before.
        QIcon::setThemeSearchPaths({ m_dir.path() });
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    ~TempIconTheme()
    {
        QIcon::setThemeSearchPaths(m_savedPaths);
        QIcon::setThemeName(m_savedName);
    }
    TempIconTheme(const TempIconTheme &) = delete;
    TempIconTheme &operator=(const TempIconTheme &) = delete;

private:
    QStringList m_savedPaths = QIcon::themeSearchPaths();
    QString m_savedName = QIcon::themeName();
    QTemporaryDir m_dir;
};
