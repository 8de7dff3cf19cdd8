#include "platform/linux/freedesktop_notifier.h"
#include "private_session.h"
#include "support/temp_icon_theme.h"
#include "support/wait.h"
#include "test_notification_service.h"

#include <QGuiApplication>
#include <QIcon>

#include <gtest/gtest.h>

namespace {
struct NotifierFixture : testing::Test {
    void SetUp() override
    {
        if (!privateSession().hasBus())
            GTEST_SKIP() << "no private session bus (dbus-daemon missing)";
    }
    FreedesktopNotifier notifier;
};

TEST_F(NotifierFixture, ShowsTitleAndBodyUnderTheAppNameWithADefaultAction)
{
    TestNotificationService service;
    ASSERT_TRUE(service.registered());
    ASSERT_TRUE(notifier.initialize(QStringLiteral("Olva")));
    notifier.show(QStringLiteral("Olva is still running"), QStringLiteral("Find it"), {});
    ASSERT_TRUE(waitUntil([&] { return service.received().size() == 1; }));
    const auto shown = service.received().first();
    EXPECT_EQ(shown.appName, QStringLiteral("Olva"));
    EXPECT_EQ(shown.summary, QStringLiteral("Olva is still running"));
    EXPECT_EQ(shown.body, QStringLiteral("Find it"));
    EXPECT_TRUE(shown.actions.contains(QStringLiteral("default")));
}

TEST_F(NotifierFixture, NamesTheApplicationIconByItsThemeName)
{
    const auto saved = QGuiApplication::windowIcon();
    // Any picture will do: the icon shows under its theme name.
    TempIconTheme theme(
        { QStringLiteral("ai.olva.desktop") }, QStringLiteral(OLVA_TEST_SOURCE_DIR "/assets/icon/tray.png"));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("ai.olva.desktop")));
    TestNotificationService service;
    notifier.initialize(QStringLiteral("Olva"));
    notifier.show(QStringLiteral("t"), QStringLiteral("b"), {});
    ASSERT_TRUE(waitUntil([&] { return service.received().size() == 1; }));
    QGuiApplication::setWindowIcon(saved);
    EXPECT_EQ(service.received().first().appIcon, QStringLiteral("ai.olva.desktop"));
}

TEST_F(NotifierFixture, BodyIsEscapedWhereTheServerReadsMarkup)
{
    struct Case {
        const char *name;
        bool markup;
        QString body;
    };
    const QString text = QStringLiteral("<b>1 & 2</b> > 0");
    const Case cases[] = {
        { "server reads markup", true, QStringLiteral("&lt;b&gt;1 &amp; 2&lt;/b&gt; &gt; 0") },
        { "server shows bodies as they are", false, text },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        TestNotificationService service(row.markup);
        FreedesktopNotifier fresh;
        fresh.initialize(QStringLiteral("Olva"));
        fresh.show(QStringLiteral("a < b"), text, {});
        ASSERT_TRUE(waitUntil([&] { return service.received().size() == 1; }));
        EXPECT_EQ(service.received().first().body, row.body);
        EXPECT_EQ(service.received().first().summary, QStringLiteral("a < b"));
    }
}

TEST_F(NotifierFixture, AClickRunsTheActionOnce)
{
    TestNotificationService service;
    notifier.initialize(QStringLiteral("Olva"));
    int clicks = 0;
    notifier.show(QStringLiteral("t"), QStringLiteral("b"), [&] { ++clicks; });
    ASSERT_TRUE(waitUntil([&] { return service.received().size() == 1; }));
    const uint id = service.received().first().id;
    service.invokeAction(id + 1, QStringLiteral("default"));
    service.invokeAction(id, QStringLiteral("other"));
    service.invokeAction(id, QStringLiteral("default"));
    ASSERT_TRUE(waitUntil([&] { return clicks == 1; }));
    service.invokeAction(id, QStringLiteral("default"));
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(clicks, 1);
}

TEST_F(NotifierFixture, AClickSignalledByAnotherProgramIsIgnored)
{
    TestNotificationService service;
    notifier.initialize(QStringLiteral("Olva"));
    int clicks = 0;
    notifier.show(QStringLiteral("t"), QStringLiteral("b"), [&] { ++clicks; });
    ASSERT_TRUE(waitUntil([&] { return service.received().size() == 1; }));
    auto intruder = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("intruder"));
    sendActionInvoked(intruder, service.received().first().id, QStringLiteral("default"));
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(clicks, 0);
    QDBusConnection::disconnectFromBus(QStringLiteral("intruder"));
}

TEST_F(NotifierFixture, WithoutAServiceNotificationsAreDroppedNotQueued)
{
    ASSERT_TRUE(notifier.initialize(QStringLiteral("Olva")));
    notifier.show(QStringLiteral("lost"), QStringLiteral("<lost>"), {});
    waitUntil([] { return false; }, 300);
    TestNotificationService service;
    notifier.show(QStringLiteral("seen"), QStringLiteral("<seen>"), {});
    ASSERT_TRUE(waitUntil([&] { return !service.received().isEmpty(); }));
    waitUntil([] { return false; }, 200);
    ASSERT_EQ(service.received().size(), 1);
    EXPECT_EQ(service.received().first().summary, QStringLiteral("seen"));
    EXPECT_EQ(service.received().first().body, QStringLiteral("&lt;seen&gt;"));
}
} // namespace
