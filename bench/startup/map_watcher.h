#pragma once

#include <QObject>

struct xcb_connection_t;
class QSocketNotifier;

// Watches the X display for top-level windows being mapped: the moment a client
// first puts a window on screen. Override-redirect windows (menus, tooltips) are left out.
class MapWatcher final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MapWatcher)

public:
    explicit MapWatcher(QObject *parent = nullptr);
    ~MapWatcher() override;

    bool connected() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void windowMapped(quint32 window, qint64 atNs);

private:
    void drain();

    xcb_connection_t *m_connection = nullptr;
    QSocketNotifier *m_notifier = nullptr;
};
