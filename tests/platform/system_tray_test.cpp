#include "platform/linux/system_tray.h"
#include "private_session.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
const QList<TrayItem> kItems {
    { QStringLiteral("open"), QStringLiteral("Open Olva") },
    {},
    { QStringLiteral("both"), QStringLiteral("Save & quit") },
};

QIcon trayIcon()
{
    return QIcon(QStringLiteral(OLVA_TEST_SOURCE_DIR "/assets/icon/tray.png"));
}

bool clickAt(const QPoint &global, int button)
{
    return runTool(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
            QStringLiteral("click"), QString::number(button) });
}

QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const auto *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->iconText());
    return texts;
}

struct TrayFixture : testing::Test {
    void SetUp() override
    {
        if (!privateSession().hasDisplay())
            GTEST_SKIP() << "no private X display (Xvfb missing)";
    }
    SystemTray tray;
};

TEST_F(TrayFixture, WithoutATrayHostNothingIsShown)
{
    EXPECT_FALSE(tray.show(trayIcon(), QStringLiteral("Olva"), kItems));
    EXPECT_EQ(tray.icon(), nullptr);
}

TEST_F(TrayFixture, WithATrayHostTheIconShowsAndItsMenuActs)
{
    TrayHost host;
    ASSERT_TRUE(host.ready()) << "trayer did not take the tray";
    QSignalSpy clicked(&tray, &Tray::itemClicked);
    ASSERT_TRUE(tray.show(trayIcon(), QStringLiteral("Olva"), kItems));
    ASSERT_TRUE(waitUntil([&] { return TrayHost::holds(tray.icon()); }));
    EXPECT_EQ(tray.icon()->toolTip(), QStringLiteral("Olva"));

    ASSERT_TRUE(clickAt(tray.icon()->geometry().center(), 3));
    auto *menu = tray.icon()->contextMenu();
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    const QStringList expected { QStringLiteral("Open Olva"), QStringLiteral("-"), QStringLiteral("Save & quit") };
    EXPECT_EQ(menuTexts(menu), expected);
    const auto *open = menu->actions().first();
    ASSERT_TRUE(clickAt(menu->mapToGlobal(menu->actionGeometry(const_cast<QAction *>(open)).center()), 1));
    ASSERT_TRUE(waitUntil([&] { return clicked.size() == 1; }));
    EXPECT_EQ(clicked.first().first().toString(), QStringLiteral("open"));

    tray.remove();
    EXPECT_EQ(tray.icon(), nullptr);
}
} // namespace
