#include "desktop/menu_model.h"

namespace {
const QString kQuitLabel = QStringLiteral("Quit Olva");

bool isSettings(const MenuEntry &entry)
{
    return entry.label.startsWith(QStringLiteral("Settings"));
}

MenuBarItem entryItem(const MenuEntry &entry)
{
    return { MenuBarItem::Kind::Entry, entry, {} };
}

MenuBarItem separator()
{
    return {};
}

MenuBarItem standard(StandardMenuItem item)
{
    return { MenuBarItem::Kind::Standard, {}, item };
}

// Runs of kept entries with one separator between runs; empty runs leave nothing.
QList<MenuBarItem> itemsOf(const MenuGroup &group, const std::function<bool(const MenuEntry &)> &keep)
{
    QList<MenuBarItem> items;
    bool runOpen = false;
    for (const auto &slot : group.entries) {
        if (!slot) {
            runOpen = false;
            continue;
        }
        if (!keep(*slot))
            continue;
        if (!runOpen && !items.isEmpty())
            items.append(separator());
        runOpen = true;
        items.append(entryItem(*slot));
    }
    return items;
}

MenuBarMenu applicationMenu(const QList<MenuGroup> &groups)
{
    MenuBarMenu menu { QStringLiteral("Olva"), { standard(StandardMenuItem::About) } };
    if (!groups.isEmpty()) {
        for (const auto &slot : groups.first().entries) {
            if (slot && isSettings(*slot))
                menu.items.append(entryItem(*slot));
        }
    }
    menu.items << separator() << standard(StandardMenuItem::Hide) << standard(StandardMenuItem::HideOthers)
               << standard(StandardMenuItem::ShowAll) << separator() << standard(StandardMenuItem::Quit);
    return menu;
}
} // namespace

QList<MenuBarMenu> conventionalMenuBar(const QList<MenuGroup> &groups)
{
    QList<MenuBarMenu> menus;
    for (const auto &group : groups)
        menus.append({ group.label, itemsOf(group, [](const MenuEntry &) { return true; }) });
    return menus;
}

QList<MenuBarMenu> applicationMenuBar(const QList<MenuGroup> &groups)
{
    QList<MenuBarMenu> menus { applicationMenu(groups) };
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const bool first = i == 0;
        menus.append({ groups[i].label, itemsOf(groups[i], [first](const MenuEntry &entry) {
                          return entry.label != kQuitLabel && !(first && isSettings(entry));
                      }) });
    }
    menus.append({ QStringLiteral("Window"),
        { standard(StandardMenuItem::Minimize), standard(StandardMenuItem::Zoom),
            standard(StandardMenuItem::BringAllToFront) } });
    return menus;
}

QKeySequence menuKeySequence(const HotKey &keys)
{
    // Qt's Ctrl is the Command key on macOS and Ctrl elsewhere; Meta is the other one.
    int modifiers = 0;
    if (keys.modifiers & HotKey::Command)
        modifiers |= Qt::CTRL;
    if (keys.modifiers & HotKey::Control)
        modifiers |= Qt::META;
    if (keys.modifiers & HotKey::Option)
        modifiers |= Qt::ALT;
    if (keys.modifiers & HotKey::Shift)
        modifiers |= Qt::SHIFT;
    return QKeySequence(modifiers | keys.key);
}
