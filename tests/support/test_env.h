#pragma once

#include <QString>
#include <QTemporaryDir>

// Points HOME and the XDG folders at a fresh temporary folder for the life of the
// object, so a test never touches the user's own state.
class TempHome final {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return m_dir.path(); }
    QString configHome() const { return m_dir.path() + QStringLiteral("/config"); }
    QString preferencesPath() const { return configHome() + QStringLiteral("/Olva/preferences.json"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved[5];
    bool m_wasSet[5] = {};
};

// Headless defaults for tests and the processes they start: the offscreen platform
// for GUI tests, and a web engine that runs as root without GPU noise. Values already
// in the environment win.
void setHeadlessTestDefaults(bool gui);
