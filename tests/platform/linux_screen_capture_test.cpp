#include "linux_capture_world.h"
#include "private_session.h"
#include "x_window.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {
const auto kTitle = QStringLiteral("Quarterly plan");
const auto kLabel = QStringLiteral("The budget meeting moves to Thursday.");
const auto kEditor = QStringLiteral("Notes: api_key = hunter22secret");
// What the window's WM_CLASS names it: Qt puts the application name there.
const auto kApp = QStringLiteral("olva-screen-test");

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Plays the window manager: names `window` as the one in front.
void makeActive(quint32 window)
{
    auto *connection = xcb_connect(nullptr, nullptr);
    const auto *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const char *name = "_NET_ACTIVE_WINDOW";
    auto *reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, reply->atom, XCB_ATOM_WINDOW, 32, 1, &window);
    std::free(reply);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

// A session-wide accessibility flag as the accessibility bus reports it.
bool statusFlag(const QString &name)
{
    auto call = QDBusMessage::createMethodCall(
        s("org.a11y.Bus"), s("/org/a11y/bus"), s("org.freedesktop.DBus.Properties"), s("Get"));
    call << s("org.a11y.Status") << name;
    const auto reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    return reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

QVariant invoke(LinuxCaptureChannel &channel, const QString &method, const QVariant &argument = {})
{
    std::optional<Result<QVariant>> result;
    auto task = [&]() -> QCoro::Task<> { result = co_await channel.invoke(method, argument); };
    task();
    waitUntil([&] { return result.has_value(); }, 8000);
    return result && result->ok() ? result->value() : QVariant(s("failed"));
}

class LinuxScreenCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(privateSession().hasDisplay() && privateSession().hasBus());
        auto environment = QProcessEnvironment::systemEnvironment();
        // The window exposes itself the way an application does when the user turned
        // accessibility on, without anything session-wide.
        environment.insert(s("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), s("1"));
        environment.insert(s("QT_QPA_PLATFORM"), s("xcb"));
        window.setProcessEnvironment(environment);
        window.start(QStringLiteral(OLVA_TEST_BIN_DIR "/olva-screen-test-window"), { kTitle, kLabel, kEditor });
        ASSERT_TRUE(window.waitForReadyRead(10000));
        ASSERT_TRUE(waitUntil([] { return !visibleWindowsTitled(kTitle).isEmpty(); }, 10000));
        windowId = visibleWindowsTitled(kTitle).first();
    }
    void TearDown() override
    {
        window.kill();
        window.waitForFinished(3000);
    }

    QProcess window;
    quint32 windowId = 0;
};

TEST_F(LinuxScreenCaptureTest, ReadsTheFrontWindowsAppTitleAndText)
{
    LinuxCaptureChannel channel { createHostTools() };
    QStringList frontApps;
    channel.listen([&](const QString &name, const QVariant &event) {
        if (name == capture_channels::apps)
            frontApps.append(event.toString());
    });
    EXPECT_EQ(invoke(channel, s("readScreenNow")), QVariant()) << "nothing is in front yet";

    makeActive(windowId);
    ASSERT_TRUE(waitUntil([&] { return frontApps == QStringList { kApp }; })) << qPrintable(frontApps.join(u','));
    // The window announces itself on the accessibility bus a moment after it shows.
    QVariantMap reading;
    waitUntil(
        [&] {
            reading = invoke(channel, s("readScreenNow")).toMap();
            return reading.value(s("text")).toString().contains(kLabel);
        },
        10000);
    EXPECT_EQ(reading.value(s("app")), kApp);
    EXPECT_EQ(reading.value(s("title")), kTitle);
    const auto text = reading.value(s("text")).toString();
    EXPECT_TRUE(text.contains(kLabel)) << qPrintable(text);
    EXPECT_TRUE(text.contains(kEditor)) << qPrintable(text);

    const auto permissions = invoke(channel, s("permissions")).toMap();
    EXPECT_EQ(permissions.value(s("screen")), true);
    EXPECT_EQ(permissions.value(s("accessibility")), true);
    EXPECT_EQ(permissions.value(s("camera")), false);
    // Reading never turned on what would make every application expose itself.
    EXPECT_FALSE(statusFlag(s("ScreenReaderEnabled")));
    EXPECT_FALSE(statusFlag(s("IsEnabled")));
}

TEST_F(LinuxScreenCaptureTest, AnApplicationThatStopsAnsweringStillGivesItsNameAndTitle)
{
    LinuxCaptureChannel channel { createHostTools() };
    makeActive(windowId);
    ASSERT_TRUE(waitUntil(
        [&] { return invoke(channel, s("readScreenNow")).toMap().value(s("text")).toString().contains(kLabel); },
        10000));
    // A frozen application: its accessibility calls time out, its X properties remain.
    kill(pid_t(window.processId()), SIGSTOP);
    const auto reading = invoke(channel, s("readScreenNow")).toMap();
    kill(pid_t(window.processId()), SIGCONT);
    EXPECT_EQ(reading.value(s("app")), kApp);
    EXPECT_EQ(reading.value(s("title")), kTitle);
    EXPECT_EQ(reading.value(s("text")), QString());
}

TEST_F(LinuxScreenCaptureTest, SessionSendsTheWindowRedacted)
{
    makeActive(windowId);
    LinuxCaptureWorld world(true);
    ASSERT_TRUE(world.startLive());
    ASSERT_TRUE(waitUntil([&] { return !world.received(s("ctx")).isEmpty(); }, 8000));
    const auto context = world.received(s("ctx")).first();
    EXPECT_EQ(context.value(u"app"), kApp);
    EXPECT_EQ(context.value(u"title"), kTitle);
    EXPECT_TRUE(context.value(u"text").toString().contains(kLabel));
    EXPECT_TRUE(context.value(u"text").toString().contains(s("api_key = [redacted]")));
    EXPECT_FALSE(context.value(u"text").toString().contains(s("hunter22secret")));
}

TEST_F(LinuxScreenCaptureTest, DenylistedWindowIsSentByNameOnly)
{
    makeActive(windowId);
    LinuxCaptureWorld world(true);
    world.settings.setDenylist({ s("screen-test") });
    ASSERT_TRUE(world.startLive());
    ASSERT_TRUE(waitUntil([&] { return !world.received(s("ctx")).isEmpty(); }, 8000));
    // Two more readings: none of them may carry the window's title or text.
    waitUntil([] { return false; }, 2200);
    const auto sent = world.received(s("ctx"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().value(u"event"), s("switch"));
    EXPECT_EQ(sent.first().value(u"app"), kApp);
    EXPECT_EQ(sent.first().value(u"title"), QString());
    EXPECT_EQ(sent.first().value(u"text"), QString());
}

TEST(LinuxCapturePermissionSettings, OpensTheDesktopsSettingsWithAnArgumentList)
{
    QTemporaryDir bin;
    const auto record = bin.path() + s("/arguments");
    QFile tool(bin.path() + s("/gnome-control-center"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(record).toUtf8());
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);

    LinuxCaptureChannel channel { createHostTools() };
    const struct {
        const char *permission;
        const char *opened;
    } cases[] = { { "microphone", "sound\n" }, { "accessibility", "universal-access\n" } };
    for (const auto &row : cases) {
        QFile::remove(record);
        EXPECT_EQ(invoke(channel, s("openPermissionSettings"), s(row.permission)), QVariant()) << row.permission;
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(record) && QFile(record).size() > 0; })) << row.permission;
        QFile opened(record);
        ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
        EXPECT_EQ(opened.readAll(), QByteArray(row.opened)) << row.permission;
    }
    // X11 keeps no setting for reading the screen: nothing opens, and the call says so.
    EXPECT_EQ(invoke(channel, s("openPermissionSettings"), s("screen")), QVariant(s("failed")));
    qputenv("PATH", path);
}
} // namespace
