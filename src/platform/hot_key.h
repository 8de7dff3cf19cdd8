#pragma once

#include <QString>
#include <Qt>

// A system-wide key combination, named with the Mac modifiers the product writes its
// shortcuts in; each platform maps them onto its own keys (on Linux Command is Ctrl,
// Option is Alt and Control is Super).
struct HotKey final {
    enum Modifier { Command = 0x1, Option = 0x2, Control = 0x4, Shift = 0x8 };
    int modifiers = 0;
    Qt::Key key = Qt::Key_unknown;

    friend bool operator==(const HotKey &, const HotKey &) = default;
};

// A hotkey made once per process: a fresh identifier and its keys.
struct HotKeyDefinition final {
    QString identifier;
    HotKey keys;
};

// The combination in this platform's own notation, e.g. "Ctrl+Shift+Space" on Linux.
QString hotKeyLabel(const HotKey &keys);
