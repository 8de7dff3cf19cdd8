#include "desktop/menu_model.h"

// A conventional bar: Settings stays under File and Quit ends it; the window manager
// already offers what a Window menu would.
QList<MenuBarMenu> platformMenuBar(const QList<MenuGroup> &groups)
{
    return conventionalMenuBar(groups);
}
