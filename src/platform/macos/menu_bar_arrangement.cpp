#include "desktop/menu_model.h"

QList<MenuBarMenu> platformMenuBar(const QList<MenuGroup> &groups)
{
    return applicationMenuBar(groups);
}
