#include "startup/map_watcher.h"

#include "support/bench_clock.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>

MapWatcher::MapWatcher(QObject *parent) : QObject(parent)
{
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    auto *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MapWatcher::drain);
    drain();
}

MapWatcher::~MapWatcher()
{
    xcb_disconnect(m_connection);
}

void MapWatcher::drain()
{
    const auto at = bench::nowNs();
    while (auto *event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            if (!map->override_redirect)
                Q_EMIT windowMapped(map->window, at);
        }
        std::free(event);
    }
}
