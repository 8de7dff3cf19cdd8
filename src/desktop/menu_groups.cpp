#include "desktop/menu_groups.h"

namespace {
constexpr int kCommand = HotKey::Command;
constexpr int kShift = HotKey::Shift;
// Copilot registers this hotkey itself; the menu only names it.
constexpr HotKey kCopilotOverlayKeys { HotKey::Control | HotKey::Option, Qt::Key_Space };
constexpr HotKey kVoiceKeys { HotKey::Command | HotKey::Shift, Qt::Key_Space };

std::optional<MenuEntry> entry(
    const QString &label, std::function<void()> action, std::optional<HotKey> shortcut = std::nullopt)
{
    return MenuEntry { label, std::move(action), shortcut };
}

template<typename Function, typename... Arguments>
std::function<void()> bind(const Function &function, Arguments... arguments)
{
    return [function, arguments...] {
        if (function)
            function(arguments...);
    };
}

QString withKeys(const QString &label, const HotKey &keys)
{
    return label + QStringLiteral(" (") + hotKeyLabel(keys) + u')';
}

QUrl onSite(const QUrl &origin, const QString &path)
{
    QUrl url(origin);
    url.setPath(path);
    return url;
}

MenuGroup file(const MenuActions &a)
{
    const auto load = [&a](const QString &path) { return bind(a.navigate, path); };
    return { QStringLiteral("File"),
        { entry(QStringLiteral("Send Olva to a meeting"), load("/meetings"), HotKey { kCommand, Qt::Key_N }),
            entry(
                QStringLiteral("Record a meeting"), load("/meetings/record"), HotKey { kCommand | kShift, Qt::Key_R }),
            entry(QStringLiteral("New chat"), load("/chat"), HotKey { kCommand | kShift, Qt::Key_N }), std::nullopt,
            entry(QStringLiteral("Settings…"), bind(a.preferences, false), HotKey { kCommand, Qt::Key_Comma }),
            std::nullopt, entry(QStringLiteral("Close window"), bind(a.closeWindow), HotKey { kCommand, Qt::Key_W }),
            entry(QStringLiteral("Quit Olva"), bind(a.quit), HotKey { kCommand, Qt::Key_Q }) } };
}

MenuGroup edit(const MenuActions &a)
{
    const auto command = [&a](const QString &name) { return bind(a.editCommand, name); };
    return { QStringLiteral("Edit"),
        { entry(QStringLiteral("Undo"), command("undo")), entry(QStringLiteral("Redo"), command("redo")), std::nullopt,
            entry(QStringLiteral("Cut"), command("cut")), entry(QStringLiteral("Copy"), command("copy")),
            entry(QStringLiteral("Paste"), command("paste")),
            entry(QStringLiteral("Select all"), command("selectAll")) } };
}

MenuGroup view(const MenuActions &a)
{
    return { QStringLiteral("View"),
        { entry(QStringLiteral("Reload"), bind(a.reload), HotKey { kCommand, Qt::Key_R }),
            entry(QStringLiteral("Back"), bind(a.back), HotKey { kCommand, Qt::Key_BracketLeft }),
            entry(QStringLiteral("Forward"), bind(a.forward), HotKey { kCommand, Qt::Key_BracketRight }), std::nullopt,
            entry(QStringLiteral("Toggle full screen"), bind(a.toggleFullScreen), HotKey { 0, Qt::Key_F11 }) } };
}

MenuGroup go(const MenuActions &a)
{
    const auto load = [&a](const QString &path) { return bind(a.navigate, path); };
    return { QStringLiteral("Go"),
        { entry(QStringLiteral("Home"), load("/home"), HotKey { kCommand, Qt::Key_1 }),
            entry(QStringLiteral("Digital people"), load("/agents"), HotKey { kCommand, Qt::Key_2 }),
            entry(QStringLiteral("Meetings"), load("/meetings"), HotKey { kCommand, Qt::Key_3 }),
            entry(QStringLiteral("Runs"), load("/workers/runs"), HotKey { kCommand, Qt::Key_4 }),
            entry(QStringLiteral("Office"), load("/workers/playground")),
            entry(QStringLiteral("Calendar"), load("/calendar")), entry(QStringLiteral("Chat"), load("/chat")),
            entry(QStringLiteral("Skills"), load("/skills")), std::nullopt,
            entry(QStringLiteral("Account settings"), load("/preferences")) } };
}

MenuGroup computer(const MenuActions &a)
{
    const auto load = [&a](const QString &path) { return bind(a.navigate, path); };
    return { QStringLiteral("Computer"),
        { entry(QStringLiteral("Environment…"), bind(a.preferences, true)),
            entry(QStringLiteral("Team conversations"), load("/workers/team")),
            entry(QStringLiteral("Show or hide floating person"), bind(a.toggleFloatingPerson),
                HotKey { kCommand | HotKey::Option | kShift, Qt::Key_P }),
            entry(QStringLiteral("Desktop people…"), load("/workers/desktop-peoples")) } };
}

MenuGroup copilot(const MenuActions &a)
{
    const auto act = [&a](const QString &action) { return bind(a.copilot, action); };
    return { QStringLiteral("Copilot"),
        { entry(QStringLiteral("Turn Olva Copilot on or off"), act("toggle")),
            entry(withKeys(QStringLiteral("Show or hide Copilot"), kCopilotOverlayKeys), act("overlay")),
            entry(QStringLiteral("Start or end a session"), act("session")), std::nullopt,
            entry(QStringLiteral("Copilot settings…"), bind(a.copilotSettings)) } };
}

MenuGroup help(const MenuActions &a)
{
    const QUrl support(QStringLiteral("mailto:%1?subject=Olva%20app%20help").arg(QLatin1String(kSupportAddress)));
    return { QStringLiteral("Help"),
        { entry(withKeys(QStringLiteral("Talk to Olva"), kVoiceKeys), bind(a.talk)), std::nullopt,
            entry(QStringLiteral("Olva documentation"), bind(a.openExternal, onSite(a.siteOrigin, "/docs/apps"))),
            entry(QStringLiteral("Contact support"), bind(a.openExternal, support)),
            entry(QStringLiteral("What's new"), bind(a.openExternal, onSite(a.siteOrigin, "/download"))), std::nullopt,
            entry(QStringLiteral("Check for updates…"), bind(a.checkForUpdates)),
            entry(QStringLiteral("About Olva"), bind(a.about)) } };
}
} // namespace

QList<MenuGroup> olvaMenus(const MenuActions &actions)
{
    return { file(actions), edit(actions), view(actions), go(actions), computer(actions), copilot(actions),
        help(actions) };
}
