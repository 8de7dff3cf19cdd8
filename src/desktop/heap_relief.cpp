#include "desktop/heap_relief.h"

#include <QEvent>

HeapRelief::HeapRelief(QWidget *window, std::function<void()> release, int delayMs, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_release(std::move(release))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::CoarseTimer);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_release)
            m_release();
    });
    if (m_window)
        m_window->installEventFilter(this);
}

void HeapRelief::pageFinished()
{
    m_timer.start();
}

bool HeapRelief::eventFilter(QObject *watched, QEvent *event)
{
    // Closed to the tray or minimised alike.
    if (watched == m_window && event->type() == QEvent::Hide)
        m_timer.start();
    return QObject::eventFilter(watched, event);
}
