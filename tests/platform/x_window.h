#pragma once

#include <QList>
#include <QString>

// Windows of other processes on the private display, as a window manager sees them.
// The mapped top-level windows titled exactly `title`.
QList<quint32> visibleWindowsTitled(const QString &title);
// Asks a window to close the way a window manager's close button does (WM_DELETE_WINDOW).
bool requestWindowClose(quint32 window);
