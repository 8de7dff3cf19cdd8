#pragma once

#include <QList>

#include <optional>

struct xcb_connection_t;

// The X display as the idle benchmark needs it: a client's main window, closing it as
// a window manager would, and whether a system tray host is there.
class XWindows final {
    Q_DISABLE_COPY_MOVE(XWindows)

public:
    XWindows();
    ~XWindows();

    bool connected() const { return m_root != 0; }
    // The largest viewable top-level window owned by one of `processes` (_NET_WM_PID).
    std::optional<quint32> mainWindowOf(const QList<qint64> &processes) const;
    // WM_DELETE_WINDOW, as the close button of a window manager sends it.
    void requestClose(quint32 window) const;
    bool viewable(quint32 window) const;
    bool trayHostPresent() const;

private:
    quint32 atom(const char *name) const;
    std::optional<qint64> pidOf(quint32 window) const;

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    int m_screen = 0;
};
