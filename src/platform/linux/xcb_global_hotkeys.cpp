#include "platform/linux/xcb_global_hotkeys.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// xkb.h names a struct member `explicit`, which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <cstdlib>

namespace {
constexpr std::uint16_t kModifierBits = 0xff;
constexpr xcb_keysym_t kNumLockSym = 0xff7f;

template<typename T> struct FreeDeleter {
    void operator()(T *pointer) const { std::free(pointer); }
};
template<typename T> using XcbReply = std::unique_ptr<T, FreeDeleter<T>>;

xcb_keysym_t keysymFor(Qt::Key key)
{
    if (key == Qt::Key_Space || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 'a';
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 0xffbe + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Enter:
        return 0xff8d;
    case Qt::Key_Tab:
        return 0xff09;
    case Qt::Key_Escape:
        return 0xff1b;
    default:
        return 0;
    }
}

std::uint16_t xModifiers(int modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers & HotKey::Command)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & HotKey::Option)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & HotKey::Control)
        mask |= XCB_MOD_MASK_4;
    if (modifiers & HotKey::Shift)
        mask |= XCB_MOD_MASK_SHIFT;
    return mask;
}

QList<std::uint8_t> keycodesFor(xcb_connection_t *connection, xcb_keysym_t keysym)
{
    QList<std::uint8_t> keycodes;
    auto *symbols = xcb_key_symbols_alloc(connection);
    if (!symbols)
        return keycodes;
    XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, keysym));
    for (auto *code = codes.get(); code && *code != XCB_NO_SYMBOL; ++code)
        keycodes.append(*code);
    xcb_key_symbols_free(symbols);
    return keycodes;
}

// The modifier bit the keyboard map gives Num Lock (usually Mod2).
std::uint16_t numLockMask(xcb_connection_t *connection)
{
    const auto numLockCodes = keycodesFor(connection, kNumLockSym);
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!mapping)
        return XCB_MOD_MASK_2;
    const auto *codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            if (numLockCodes.contains(codes[modifier * perModifier + i]))
                return std::uint16_t(1u << modifier);
        }
    }
    return XCB_MOD_MASK_2;
}

// Without this a held key reads as a stream of releases and presses.
void setDetectableAutoRepeat(xcb_connection_t *connection)
{
    XcbReply<xcb_xkb_use_extension_reply_t> use(xcb_xkb_use_extension_reply(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
    if (!use || !use->supported)
        return;
    const auto flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    XcbReply<xcb_xkb_per_client_flags_reply_t> flags(xcb_xkb_per_client_flags_reply(
        connection, xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
}
} // namespace

XcbGlobalHotkeys::XcbGlobalHotkeys(QObject *parent)
    : GlobalHotkeys(parent)
{
    if (QGuiApplication::platformName() == u"xcb")
        connectToDisplay();
}

XcbGlobalHotkeys::~XcbGlobalHotkeys()
{
    disconnectFromDisplay();
}

bool XcbGlobalHotkeys::isAvailable() const
{
    return m_connection != nullptr;
}

void XcbGlobalHotkeys::connectToDisplay()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        disconnectFromDisplay();
        return;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    m_numLockMask = numLockMask(m_connection);
    setDetectableAutoRepeat(m_connection);
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &XcbGlobalHotkeys::readEvents);
    // Events read while waiting for the replies above sit in xcb's queue, not the socket.
    readEvents();
}

void XcbGlobalHotkeys::disconnectFromDisplay()
{
    m_notifier.reset();
    m_grabs.clear();
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}

QList<std::uint16_t> XcbGlobalHotkeys::lockVariants() const
{
    return { 0, XCB_MOD_MASK_LOCK, m_numLockMask, std::uint16_t(XCB_MOD_MASK_LOCK | m_numLockMask) };
}

bool XcbGlobalHotkeys::registerHotKey(const QString &identifier, const HotKey &keys)
{
    unregisterHotKey(identifier);
    if (!m_connection)
        return false;
    const auto keysym = keysymFor(keys.key);
    Grab wanted { identifier, keysym ? keycodesFor(m_connection, keysym) : QList<std::uint8_t>(),
        xModifiers(keys.modifiers) };
    if (wanted.keycodes.isEmpty() || !grab(wanted))
        return false;
    m_grabs.append(wanted);
    return true;
}

bool XcbGlobalHotkeys::grab(const Grab &wanted)
{
    QList<xcb_void_cookie_t> cookies;
    for (const auto keycode : wanted.keycodes) {
        for (const auto locks : lockVariants()) {
            cookies.append(xcb_grab_key_checked(
                m_connection, 0, m_root, wanted.modifiers | locks, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    bool refused = false;
    for (const auto cookie : cookies) {
        // BadAccess: another client holds this combination.
        XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
        refused = refused || error != nullptr;
    }
    if (refused)
        ungrab(wanted);
    readEvents();
    return !refused;
}

void XcbGlobalHotkeys::ungrab(const Grab &grab)
{
    for (const auto keycode : grab.keycodes) {
        for (const auto locks : lockVariants())
            xcb_ungrab_key(m_connection, keycode, m_root, grab.modifiers | locks);
    }
    xcb_flush(m_connection);
}

void XcbGlobalHotkeys::unregisterHotKey(const QString &identifier)
{
    for (auto i = m_grabs.size() - 1; i >= 0; --i) {
        if (m_grabs[i].identifier == identifier)
            ungrab(m_grabs.takeAt(i));
    }
}

void XcbGlobalHotkeys::unregisterAll()
{
    while (!m_grabs.isEmpty())
        ungrab(m_grabs.takeLast());
}

bool XcbGlobalHotkeys::isRegistered(const QString &identifier) const
{
    return std::any_of(m_grabs.begin(), m_grabs.end(), [&](const Grab &g) { return g.identifier == identifier; });
}

void XcbGlobalHotkeys::readEvents()
{
    if (!m_connection)
        return;
    while (auto *event = xcb_poll_for_event(m_connection)) {
        const XcbReply<xcb_generic_event_t> owned(event);
        const auto type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
            onKey(type == XCB_KEY_PRESS, key->detail, key->state);
        }
        if (!m_connection)
            return;
    }
    if (xcb_connection_has_error(m_connection))
        disconnectFromDisplay();
}

void XcbGlobalHotkeys::onKey(bool press, std::uint8_t keycode, std::uint16_t state)
{
    const std::uint16_t modifiers = state & kModifierBits & ~(XCB_MOD_MASK_LOCK | m_numLockMask);
    for (auto &grab : m_grabs) {
        if (!grab.keycodes.contains(keycode))
            continue;
        // Repeats of a held key arrive as presses; releases match by key alone since
        // the modifiers may already be up.
        if (press && grab.modifiers == modifiers && !grab.down) {
            grab.down = true;
            const auto identifier = grab.identifier;
            Q_EMIT pressed(identifier);
            return;
        }
        if (!press && grab.down) {
            grab.down = false;
            const auto identifier = grab.identifier;
            Q_EMIT released(identifier);
            return;
        }
    }
}
