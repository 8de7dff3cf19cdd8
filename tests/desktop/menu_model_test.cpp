#include "desktop/menu_groups.h"

#include <gtest/gtest.h>

namespace {
// A menu as one line per item: its label and shortcut, "-" for a separator, "<...>"
// for an item the platform supplies.
QStringList lines(const MenuBarMenu &menu)
{
    QStringList out;
    for (const auto &item : menu.items) {
        switch (item.kind) {
        case MenuBarItem::Kind::Separator:
            out << QStringLiteral("-");
            break;
        case MenuBarItem::Kind::Standard:
            out << QStringLiteral("<%1>").arg(int(item.standard));
            break;
        case MenuBarItem::Kind::Entry:
            out << item.entry.label
                    + (item.entry.shortcut
                            ? u' ' + menuKeySequence(*item.entry.shortcut).toString(QKeySequence::PortableText)
                            : QString());
            break;
        }
    }
    return out;
}

QStringList labels(const QList<MenuBarMenu> &menus)
{
    QStringList out;
    for (const auto &menu : menus)
        out << menu.label;
    return out;
}

const MenuBarMenu &menuNamed(const QList<MenuBarMenu> &menus, const QString &label)
{
    static const MenuBarMenu none;
    for (const auto &menu : menus) {
        if (menu.label == label)
            return menu;
    }
    return none;
}

QString joined(const QStringList &list)
{
    return list.join(u" | ");
}

TEST(MenuModel, TheConventionalBarKeepsEveryGroupInOrder)
{
    const auto bar = conventionalMenuBar(olvaMenus({}));
    EXPECT_EQ(labels(bar), QStringList({ "File", "Edit", "View", "Go", "Computer", "Copilot", "Help" }));
    const struct {
        const char *menu;
        QStringList items;
    } cases[] = {
        { "File",
            { "Send Olva to a meeting Ctrl+N", "Record a meeting Ctrl+Shift+R", "New chat Ctrl+Shift+N", "-",
                "Settings… Ctrl+,", "-", "Close window Ctrl+W", "Quit Olva Ctrl+Q" } },
        { "Edit", { "Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select all" } },
        { "View", { "Reload Ctrl+R", "Back Ctrl+[", "Forward Ctrl+]", "-", "Toggle full screen F11" } },
        { "Go",
            { "Home Ctrl+1", "Digital people Ctrl+2", "Meetings Ctrl+3", "Runs Ctrl+4", "Office", "Calendar", "Chat",
                "Skills", "-", "Account settings" } },
        { "Computer",
            { "Environment…", "Team conversations", "Show or hide floating person Ctrl+Alt+Shift+P",
                "Desktop people…" } },
        { "Copilot",
            { "Turn Olva Copilot on or off", "Show or hide Copilot (Super+Alt+Space)", "Start or end a session", "-",
                "Copilot settings…" } },
        { "Help",
            { "Talk to Olva (Ctrl+Shift+Space)", "-", "Olva documentation", "Contact support", "What's new", "-",
                "Check for updates…", "About Olva" } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(joined(lines(menuNamed(bar, c.menu))), joined(c.items)) << c.menu;
}

TEST(MenuModel, TheApplicationMenuTakesSettingsAndQuit)
{
    const auto bar = applicationMenuBar(olvaMenus({}));
    EXPECT_EQ(
        labels(bar), QStringList({ "Olva", "File", "Edit", "View", "Go", "Computer", "Copilot", "Help", "Window" }));
    const auto about = QStringLiteral("<%1>").arg(int(StandardMenuItem::About));
    const auto quit = QStringLiteral("<%1>").arg(int(StandardMenuItem::Quit));
    const auto hide = QStringLiteral("<%1> | <%2> | <%3>")
                          .arg(int(StandardMenuItem::Hide))
                          .arg(int(StandardMenuItem::HideOthers))
                          .arg(int(StandardMenuItem::ShowAll));
    EXPECT_EQ(joined(lines(bar[0])), about + " | Settings… Ctrl+, | - | " + hide + " | - | " + quit);
    EXPECT_EQ(joined(lines(menuNamed(bar, "File"))),
        "Send Olva to a meeting Ctrl+N | Record a meeting Ctrl+Shift+R | New chat Ctrl+Shift+N | - | "
        "Close window Ctrl+W");
    EXPECT_EQ(lines(menuNamed(bar, "Window")).size(), 3);
    EXPECT_EQ(
        joined(lines(menuNamed(bar, "Edit"))), joined(lines(menuNamed(conventionalMenuBar(olvaMenus({})), "Edit"))));
}

TEST(MenuModel, SeparatorsOnlyStandBetweenItems)
{
    const auto entry = [](const char *label) { return std::optional<MenuEntry>(MenuEntry { label, {}, {} }); };
    const QList<MenuGroup> groups {
        { "First",
            { entry("Settings A"), std::nullopt, entry("Kept"), std::nullopt, std::nullopt, entry("Quit Olva") } },
        { "Second",
            { std::nullopt, entry("Settings B"), std::nullopt, std::nullopt, entry("Quit Olva"), std::nullopt } },
        { "Third", { std::nullopt, std::nullopt } },
    };
    const auto mac = applicationMenuBar(groups);
    EXPECT_EQ(joined(lines(menuNamed(mac, "First"))), "Kept");
    EXPECT_EQ(joined(lines(menuNamed(mac, "Second"))), "Settings B") << "Settings moves only from the first group";
    EXPECT_TRUE(lines(menuNamed(mac, "Third")).isEmpty());
    EXPECT_EQ(joined(lines(mac[0])).count("Settings"), 1);
    const auto plain = conventionalMenuBar(groups);
    EXPECT_EQ(joined(lines(menuNamed(plain, "First"))), "Settings A | - | Kept | - | Quit Olva");
    EXPECT_EQ(joined(lines(menuNamed(plain, "Second"))), "Settings B | - | Quit Olva");
}

TEST(MenuModel, EntriesCallTheirActions)
{
    QStringList calls;
    MenuActions actions;
    actions.navigate = [&](const QString &path) { calls << "load " + path; };
    actions.editCommand = [&](const QString &command) { calls << "edit " + command; };
    actions.openExternal = [&](const QUrl &url) { calls << "open " + QString::fromLatin1(url.toEncoded()); };
    actions.preferences = [&](bool computerOnly) { calls << (computerOnly ? "environment" : "settings"); };
    actions.copilot = [&](const QString &action) { calls << "copilot " + action; };
    actions.siteOrigin = QUrl("https://site.example");
    const auto groups = olvaMenus(actions);
    const auto run = [&](const QString &label) {
        for (const auto &group : groups) {
            for (const auto &slot : group.entries) {
                if (slot && slot->label == label)
                    slot->action();
            }
        }
    };
    for (const char *label : { "Send Olva to a meeting", "Meetings", "Copy", "Select all", "Settings…", "Environment…",
             "Start or end a session", "Olva documentation", "Contact support", "What's new", "Runs", "About Olva" })
        run(label);
    EXPECT_EQ(joined(calls),
        joined({ "load /meetings", "load /meetings", "edit copy", "edit selectAll", "settings", "environment",
            "copilot session", "open https://site.example/docs/apps",
            "open mailto:support@olva.ai?subject=Olva%20app%20help", "open https://site.example/download",
            "load /workers/runs" }))
        << "an unset action does nothing";
}
} // namespace
