#include "desktop/app_menus.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

AppMenus::AppMenus(const QList<MenuGroup> &groups, const MenuActions &actions, QWidget *window)
    : QObject(window)
    , m_window(window)
{
    m_bar = new QMenuBar(window);
    m_bar->setObjectName(QStringLiteral("appMenuBar"));
    for (const auto &menuData : platformMenuBar(groups)) {
        auto *menu = m_bar->addMenu(menuData.label);
        for (const auto &item : menuData.items)
            addItem(menu, item, actions);
    }
    if (window && window->layout()) {
        window->layout()->setMenuBar(m_bar);
        // Shown and laid out now, not on the next pass of the event loop: the content
        // below then has its final height before a web view in it makes its surface.
        m_bar->show();
        window->layout()->activate();
    }
}

void AppMenus::addItem(QMenu *menu, const MenuBarItem &item, const MenuActions &actions)
{
    switch (item.kind) {
    case MenuBarItem::Kind::Separator:
        menu->addSeparator();
        break;
    case MenuBarItem::Kind::Standard:
        addStandard(menu, item.standard, actions);
        break;
    case MenuBarItem::Kind::Entry: {
        auto *action = menu->addAction(item.entry.label);
        if (item.entry.shortcut)
            action->setShortcut(menuKeySequence(*item.entry.shortcut));
        // Only the groups' own Settings and Quit may take the platform's menu roles.
        action->setMenuRole(QAction::NoRole);
        connect(action, &QAction::triggered, this, [run = item.entry.action] {
            if (run)
                run();
        });
        break;
    }
    }
}

void AppMenus::addStandard(QMenu *menu, StandardMenuItem item, const MenuActions &actions)
{
    const auto add = [&](const QString &label, QAction::MenuRole role, std::function<void()> run) {
        auto *action = menu->addAction(label);
        action->setMenuRole(role);
        connect(action, &QAction::triggered, this, [run = std::move(run)] {
            if (run)
                run();
        });
    };
    const QPointer<QWidget> window(m_window);
    switch (item) {
    case StandardMenuItem::About:
        add(QStringLiteral("About Olva"), QAction::AboutRole, actions.about);
        break;
    case StandardMenuItem::Quit:
        add(QStringLiteral("Quit Olva"), QAction::QuitRole, actions.quit);
        break;
    case StandardMenuItem::Minimize:
        add(QStringLiteral("Minimize"), QAction::NoRole, [window] {
            if (window)
                window->showMinimized();
        });
        break;
    case StandardMenuItem::Zoom:
        add(QStringLiteral("Zoom"), QAction::NoRole, [window] {
            if (window)
                window->isMaximized() ? window->showNormal() : window->showMaximized();
        });
        break;
    case StandardMenuItem::Hide:
    case StandardMenuItem::HideOthers:
    case StandardMenuItem::ShowAll:
    case StandardMenuItem::BringAllToFront:
        // The system adds these to its application and Window menus itself.
        break;
    }
}
