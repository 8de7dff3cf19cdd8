#pragma once

#include "platform/hot_key.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One command of the menu bar, declared once for every platform.
struct MenuEntry final {
    QString label;
    std::function<void()> action;
    std::optional<HotKey> shortcut;
};

// A menu of the bar; an empty slot marks a separator.
struct MenuGroup final {
    QString label;
    QList<std::optional<MenuEntry>> entries;
};

// Items the platform supplies itself rather than the groups.
enum class StandardMenuItem { About, Hide, HideOthers, ShowAll, Quit, Minimize, Zoom, BringAllToFront };

// One item of a menu as the bar shows it.
struct MenuBarItem final {
    enum class Kind { Entry, Separator, Standard };
    Kind kind = Kind::Separator;
    MenuEntry entry;
    StandardMenuItem standard = StandardMenuItem::About;
};

struct MenuBarMenu final {
    QString label;
    QList<MenuBarItem> items;
};

// The groups as a conventional menu bar: one menu per group, in order, separators
// only between non-empty runs of entries.
QList<MenuBarMenu> conventionalMenuBar(const QList<MenuGroup> &groups);
// The groups under an application menu "Olva" that holds About, the Settings entries
// of the first group, Hide, Hide Others, Show All and Quit; "Quit Olva" is left out
// of the groups, and a Window menu ends the bar.
QList<MenuBarMenu> applicationMenuBar(const QList<MenuGroup> &groups);
// This platform's arrangement of the groups.
QList<MenuBarMenu> platformMenuBar(const QList<MenuGroup> &groups);

// The key sequence of a shortcut; Qt shows it in the platform's own notation.
QKeySequence menuKeySequence(const HotKey &keys);
