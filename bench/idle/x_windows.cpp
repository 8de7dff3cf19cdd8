#include "idle/x_windows.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {
template<typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T> Reply<T> own(T *reply)
{
    return Reply<T>(reply, &std::free);
}
} // namespace

XWindows::XWindows()
{
    m_connection = xcb_connect(nullptr, &m_screen);
    if (xcb_connection_has_error(m_connection))
        return;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < m_screen && screens.rem; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
}

XWindows::~XWindows()
{
    xcb_disconnect(m_connection);
}

quint32 XWindows::atom(const char *name) const
{
    const auto reply = own(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : quint32(XCB_ATOM_NONE);
}

std::optional<qint64> XWindows::pidOf(quint32 window) const
{
    const auto reply = own(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
}

std::optional<quint32> XWindows::mainWindowOf(const QList<qint64> &processes) const
{
    const auto tree = own(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return std::nullopt;
    std::optional<quint32> found;
    int largest = 0;
    const auto *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const auto pid = pidOf(children[i]);
        if (!pid || !processes.contains(*pid) || !viewable(children[i]))
            continue;
        const auto geometry
            = own(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, children[i]), nullptr));
        const int area = geometry ? geometry->width * geometry->height : 0;
        if (area > largest) {
            largest = area;
            found = children[i];
        }
    }
    return found;
}

void XWindows::requestClose(quint32 window) const
{
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
}

bool XWindows::viewable(quint32 window) const
{
    const auto attributes
        = own(xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool XWindows::trayHostPresent() const
{
    const auto name = QByteArray("_NET_SYSTEM_TRAY_S") + QByteArray::number(m_screen);
    const auto owner = own(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, atom(name.constData())), nullptr));
    return owner && owner->owner != XCB_NONE;
}
