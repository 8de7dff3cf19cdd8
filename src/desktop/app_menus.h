#pragma once

#include "desktop/menu_groups.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QMenu;
class QMenuBar;
class QWidget;

// The menu bar of the main window, built from the menu groups in this platform's
// arrangement. `actions` also serves the platform's standard items (About, Quit).
class AppMenus final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppMenus)

public:
    AppMenus(const QList<MenuGroup> &groups, const MenuActions &actions, QWidget *window);

    QMenuBar *bar() const { return m_bar; }

private:
    void addItem(QMenu *menu, const MenuBarItem &item, const MenuActions &actions);
    void addStandard(QMenu *menu, StandardMenuItem item, const MenuActions &actions);

    QPointer<QWidget> m_window;
    QMenuBar *m_bar = nullptr;
};
