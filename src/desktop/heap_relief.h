#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Gives the allocator's free pages back to the system at the two moments they pile up:
// when a page has loaded (start-up's or the old document's temporary buffers are gone
// by then) and whenever the main window goes out of sight.
class HeapRelief final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeapRelief)

public:
    // The web engine drops a hidden page's frame buffers, and a loaded page draws its
    // first frames, within about this long.
    static constexpr int kDelayMs = 1000;

    HeapRelief(QWidget *window, std::function<void()> release, int delayMs = kDelayMs, QObject *parent = nullptr);

    // Called on every finished page load; loads in quick succession release once.
    void pageFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_release;
    QTimer m_timer;
};
