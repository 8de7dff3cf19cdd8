#pragma once

#include <QString>
#include <QStringList>

class QProcess;
class QSystemTrayIcon;

#include <sys/types.h>

// A helper daemon that announces where it listens on a pipe (Xvfb -displayfd,
// dbus-daemon --print-address). It dies with the test program.
class AnnouncingDaemon final {
public:
    AnnouncingDaemon() = default;
    ~AnnouncingDaemon();
    AnnouncingDaemon(const AnnouncingDaemon &) = delete;
    AnnouncingDaemon &operator=(const AnnouncingDaemon &) = delete;

    // `arguments` hold "{fd}" where the pipe's descriptor goes; false when the daemon
    // did not announce itself in time.
    bool start(const QStringList &arguments, int timeoutMs = 10000);
    QString announcement() const { return m_announcement; }

private:
    pid_t m_pid = -1;
    QString m_announcement;
};

// The X display and session bus of one test program, its own so that tests running
// side by side never share key grabs, tray hosts or notification services.
class PrivateSession final {
public:
    // Starts both and points DISPLAY, DBUS_SESSION_BUS_ADDRESS and QT_QPA_PLATFORM at
    // them; call before the QApplication exists.
    void start();
    bool hasDisplay() const { return !m_display.announcement().isEmpty(); }
    bool hasBus() const { return !m_bus.announcement().isEmpty(); }

private:
    AnnouncingDaemon m_display;
    AnnouncingDaemon m_bus;
};

PrivateSession &privateSession();

// Runs a command to its end (xdotool and the like); true when it exited with 0.
bool runTool(const QString &program, const QStringList &arguments);
// The same, returning what it printed (empty when it failed).
QString toolOutput(const QString &program, const QStringList &arguments);

// A tray host (trayer) on the private display, for the life of the object.
class TrayHost final {
public:
    TrayHost();
    ~TrayHost();
    TrayHost(const TrayHost &) = delete;
    TrayHost &operator=(const TrayHost &) = delete;
    // True once the host owns the tray, so that tray icons can show.
    bool ready() const { return m_ready; }
    // True once `icon` sits in the host, at the top right of the screen.
    static bool holds(const QSystemTrayIcon *icon);

private:
    QProcess *m_process;
    bool m_ready = false;
};
