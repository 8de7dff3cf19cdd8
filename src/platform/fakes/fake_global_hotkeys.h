#pragma once

#include "platform/global_hotkeys.h"

#include <QHash>
#include <QList>

// Hotkeys held in a table; a test presses and releases them, and can play another
// program that already holds a combination (`heldElsewhere`).
class FakeGlobalHotkeys final : public GlobalHotkeys {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeGlobalHotkeys)

public:
    FakeGlobalHotkeys() = default;
    bool isAvailable() const override { return true; }
    bool registerHotKey(const QString &identifier, const HotKey &keys) override
    {
        m_registered.remove(identifier);
        if (heldElsewhere.contains(keys))
            return false;
        m_registered.insert(identifier, keys);
        return true;
    }
    void unregisterHotKey(const QString &identifier) override { m_registered.remove(identifier); }
    void unregisterAll() override { m_registered.clear(); }
    bool isRegistered(const QString &identifier) const override { return m_registered.contains(identifier); }

    // Presses or releases whatever is registered with `keys`; false when nothing is.
    bool press(const HotKey &keys) { return send(keys, true); }
    bool release(const HotKey &keys) { return send(keys, false); }
    const QHash<QString, HotKey> &registered() const { return m_registered; }

    QList<HotKey> heldElsewhere;

private:
    bool send(const HotKey &keys, bool down)
    {
        const auto identifier = m_registered.key(keys);
        if (identifier.isEmpty())
            return false;
        if (down)
            Q_EMIT pressed(identifier);
        else
            Q_EMIT released(identifier);
        return true;
    }
    QHash<QString, HotKey> m_registered;
};
