#pragma once

#include "platform/tray.h"

// A tray that shows when `hostPresent`; a test clicks an item with click(key).
class FakeTray final : public Tray {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeTray)

public:
    FakeTray() = default;
    bool show(const QIcon &icon, const QString &tooltip, const QList<TrayItem> &items) override
    {
        if (!hostPresent)
            return false;
        m_shown = true;
        m_iconEmpty = icon.isNull();
        m_tooltip = tooltip;
        m_items = items;
        return true;
    }
    void remove() override { m_shown = false; }
    void click(const QString &key) { Q_EMIT itemClicked(key); }
    // The session's tray host starts after the program.
    void hostComesUp()
    {
        hostPresent = true;
        Q_EMIT hostAppeared();
    }

    bool shown() const { return m_shown; }
    bool iconEmpty() const { return m_iconEmpty; }
    QString tooltip() const { return m_tooltip; }
    const QList<TrayItem> &items() const { return m_items; }

    bool hostPresent = true;

private:
    bool m_shown = false;
    bool m_iconEmpty = true;
    QString m_tooltip;
    QList<TrayItem> m_items;
};
