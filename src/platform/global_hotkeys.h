#pragma once

#include "platform/hot_key.h"

#include <QObject>

// System-wide hotkeys with separate key-down and key-up. A combination that another
// program already holds cannot be registered.
class GlobalHotkeys : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // False when this session offers no global hotkeys (no X display, for instance).
    virtual bool isAvailable() const = 0;
    // Takes `keys` under `identifier`, replacing an earlier registration of it. False
    // when the system refused (the hotkey is then not registered).
    virtual bool registerHotKey(const QString &identifier, const HotKey &keys) = 0;
    virtual void unregisterHotKey(const QString &identifier) = 0;
    virtual void unregisterAll() = 0;
    virtual bool isRegistered(const QString &identifier) const = 0;

Q_SIGNALS:
    // One press and one release per hold, however long the keys are held.
    void pressed(const QString &identifier);
    void released(const QString &identifier);
};
