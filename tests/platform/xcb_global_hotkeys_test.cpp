#include "platform/linux/xcb_global_hotkeys.h"
#include "private_session.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {
const QString kVoice = QStringLiteral("voice");
constexpr HotKey kCtrlShiftSpace { HotKey::Command | HotKey::Shift, Qt::Key_Space };

// Another program on the same display, holding key combinations of its own.
class OtherClient final {
public:
    OtherClient(const OtherClient &) = delete;
    OtherClient &operator=(const OtherClient &) = delete;
    OtherClient()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~OtherClient() { xcb_disconnect(m_connection); }

    // True when this client got Ctrl+Shift+Space (with the `locks` modifiers) for itself.
    bool grabCtrlShiftSpace(std::uint16_t locks = 0)
    {
        auto *symbols = xcb_key_symbols_alloc(m_connection);
        auto *codes = xcb_key_symbols_get_keycode(symbols, ' ');
        const auto cookie = xcb_grab_key_checked(m_connection, 0, m_root,
            XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | locks, codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        free(codes);
        xcb_key_symbols_free(symbols);
        auto *error = xcb_request_check(m_connection, cookie);
        free(error);
        return error == nullptr;
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root;
};

bool xdotool(const QStringList &arguments)
{
    return runTool(QStringLiteral("xdotool"), arguments);
}

void settle(int ms = 300)
{
    waitUntil([] { return false; }, ms);
}

struct HotkeysFixture : testing::Test {
    void SetUp() override
    {
        if (!privateSession().hasDisplay())
            GTEST_SKIP() << "no private X display (Xvfb missing)";
        hotkeys = std::make_unique<XcbGlobalHotkeys>();
        pressed = std::make_unique<QSignalSpy>(hotkeys.get(), &GlobalHotkeys::pressed);
        released = std::make_unique<QSignalSpy>(hotkeys.get(), &GlobalHotkeys::released);
    }
    std::unique_ptr<XcbGlobalHotkeys> hotkeys;
    std::unique_ptr<QSignalSpy> pressed;
    std::unique_ptr<QSignalSpy> released;
};

TEST_F(HotkeysFixture, OnePressAndOneReleaseReachTheHandler)
{
    struct Case {
        const char *name;
        QStringList before; // lock keys toggled on first
        QStringList releases; // xdotool keyup groups, in order
    };
    const Case cases[] = {
        { "keys released together", {}, { QStringLiteral("ctrl+shift+space") } },
        { "modifiers released first", {}, { QStringLiteral("ctrl+shift"), QStringLiteral("space") } },
        { "num lock on", { QStringLiteral("Num_Lock") }, { QStringLiteral("ctrl+shift+space") } },
        { "caps lock on", { QStringLiteral("Caps_Lock") }, { QStringLiteral("ctrl+shift+space") } },
    };
    ASSERT_TRUE(hotkeys->isAvailable());
    ASSERT_TRUE(hotkeys->registerHotKey(kVoice, kCtrlShiftSpace));
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        pressed->clear();
        released->clear();
        for (const auto &lock : row.before)
            ASSERT_TRUE(xdotool({ QStringLiteral("key"), lock }));
        ASSERT_TRUE(xdotool({ QStringLiteral("keydown"), QStringLiteral("ctrl+shift+space") }));
        ASSERT_TRUE(waitUntil([&] { return pressed->size() == 1; }));
        EXPECT_EQ(pressed->first().first().toString(), kVoice);
        EXPECT_EQ(released->size(), 0);
        for (const auto &keys : row.releases)
            ASSERT_TRUE(xdotool({ QStringLiteral("keyup"), keys }));
        ASSERT_TRUE(waitUntil([&] { return released->size() == 1; }));
        EXPECT_EQ(released->first().first().toString(), kVoice);
        for (const auto &lock : row.before)
            ASSERT_TRUE(xdotool({ QStringLiteral("key"), lock }));
    }
}

TEST_F(HotkeysFixture, HoldingTheKeysGivesNoExtraEvents)
{
    ASSERT_TRUE(hotkeys->registerHotKey(kVoice, kCtrlShiftSpace));
    ASSERT_TRUE(xdotool({ QStringLiteral("keydown"), QStringLiteral("ctrl+shift+space") }));
    settle(1000);
    ASSERT_TRUE(xdotool({ QStringLiteral("keyup"), QStringLiteral("ctrl+shift+space") }));
    ASSERT_TRUE(waitUntil([&] { return released->size() >= 1; }));
    settle();
    EXPECT_EQ(pressed->size(), 1);
    EXPECT_EQ(released->size(), 1);
}

TEST_F(HotkeysFixture, UnregisteringReleasesTheGrabAtOnce)
{
    ASSERT_TRUE(hotkeys->registerHotKey(kVoice, kCtrlShiftSpace));
    OtherClient other;
    EXPECT_FALSE(other.grabCtrlShiftSpace());
    hotkeys->unregisterHotKey(kVoice);
    EXPECT_FALSE(hotkeys->isRegistered(kVoice));
    EXPECT_TRUE(other.grabCtrlShiftSpace());
}

TEST_F(HotkeysFixture, AKeyHeldByAnotherProgramIsMissingSilently)
{
    OtherClient other;
    ASSERT_TRUE(other.grabCtrlShiftSpace());
    EXPECT_FALSE(hotkeys->registerHotKey(kVoice, kCtrlShiftSpace));
    EXPECT_FALSE(hotkeys->isRegistered(kVoice));
    ASSERT_TRUE(xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+shift+space") }));
    settle();
    EXPECT_EQ(pressed->size(), 0);
    // The lock-key variants taken before the refusal were let go again (Num Lock is Mod2 here).
    OtherClient third;
    EXPECT_TRUE(third.grabCtrlShiftSpace(XCB_MOD_MASK_LOCK));
    EXPECT_TRUE(third.grabCtrlShiftSpace(XCB_MOD_MASK_2));
}
} // namespace
