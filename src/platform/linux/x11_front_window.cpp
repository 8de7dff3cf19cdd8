#include "platform/linux/x11_front_window.h"

#include <QSocketNotifier>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {
// Properties longer than this are cut; titles and class names are far shorter.
constexpr std::uint32_t kMaxPropertyWords = 1024;

template<typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
} // namespace

X11FrontWindow::X11FrontWindow(QObject *parent)
    : QObject(parent)
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    m_activeWindow = atom("_NET_ACTIVE_WINDOW");
    m_utf8 = atom("UTF8_STRING");
    m_wmName = atom("_NET_WM_NAME");
    m_wmPid = atom("_NET_WM_PID");
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &events);
    xcb_flush(m_connection);
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11FrontWindow::readEvents);
}

X11FrontWindow::~X11FrontWindow()
{
    m_notifier.reset();
    if (m_connection)
        xcb_disconnect(m_connection);
}

std::uint32_t X11FrontWindow::atom(const char *name) const
{
    const auto cookie = xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
}

QByteArray X11FrontWindow::property(std::uint32_t window, std::uint32_t name, std::uint32_t type) const
{
    const auto cookie = xcb_get_property(m_connection, 0, window, name, type, 0, kMaxPropertyWords);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    const auto length = xcb_get_property_value_length(reply.get());
    return { static_cast<const char *>(xcb_get_property_value(reply.get())), length };
}

std::optional<X11FrontWindow::Window> X11FrontWindow::front()
{
    // Events that arrive while waiting for replies sit in xcb's queue, not on the socket.
    QMetaObject::invokeMethod(this, &X11FrontWindow::readEvents, Qt::QueuedConnection);
    if (!m_connection)
        return std::nullopt;
    const auto active = property(m_root, m_activeWindow, XCB_ATOM_WINDOW);
    if (active.size() < 4)
        return std::nullopt;
    Window window;
    std::memcpy(&window.id, active.constData(), 4);
    if (window.id == XCB_WINDOW_NONE)
        return std::nullopt;
    // WM_CLASS is "instance\0Class\0".
    const auto wmClass = property(window.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
    window.app = QString::fromLocal8Bit(wmClass.value(1).isEmpty() ? wmClass.value(0) : wmClass.value(1));
    auto title = property(window.id, m_wmName, m_utf8);
    window.title = title.isEmpty() ? QString::fromLatin1(property(window.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
                                   : QString::fromUtf8(title);
    const auto pid = property(window.id, m_wmPid, XCB_ATOM_CARDINAL);
    if (pid.size() >= 4) {
        std::uint32_t value = 0;
        std::memcpy(&value, pid.constData(), 4);
        window.pid = value;
    }
    return window;
}

void X11FrontWindow::readEvents()
{
    if (!m_connection)
        return;
    bool changed = false;
    while (auto *event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
            changed = changed || reinterpret_cast<xcb_property_notify_event_t *>(event)->atom == m_activeWindow;
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection))
        m_notifier->setEnabled(false);
    if (changed)
        Q_EMIT frontChanged();
}
