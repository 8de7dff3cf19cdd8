#pragma once

#include "desktop/menu_model.h"

#include <QUrl>

// What the menu entries do; the host fills these in and an unset one does nothing.
struct MenuActions final {
    std::function<void(const QString &path)> navigate; // load a web app path
    std::function<void(const QString &command)> editCommand; // "undo", "copy", ...
    std::function<void()> reload;
    std::function<void()> back;
    std::function<void()> forward;
    std::function<void()> toggleFullScreen;
    std::function<void(bool computerOnly)> preferences;
    std::function<void()> closeWindow;
    std::function<void()> quit;
    std::function<void()> toggleFloatingPerson;
    std::function<void(const QString &action)> copilot; // "toggle", "overlay", "session"
    std::function<void()> copilotSettings;
    std::function<void()> talk;
    std::function<void(const QUrl &url)> openExternal;
    std::function<void()> checkForUpdates;
    std::function<void()> about;
    QUrl siteOrigin; // for the documentation and "What's new"
};

// Where "Contact support" writes to.
inline constexpr char kSupportAddress[] = "support@olva.ai";

// The seven groups of the menu bar: File, Edit, View, Go, Computer, Copilot, Help.
QList<MenuGroup> olvaMenus(const MenuActions &actions);
