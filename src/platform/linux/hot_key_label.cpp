#include "platform/hot_key.h"

#include <QKeySequence>
#include <QStringList>

QString hotKeyLabel(const HotKey &keys)
{
    QStringList parts;
    if (keys.modifiers & HotKey::Command)
        parts << QStringLiteral("Ctrl");
    if (keys.modifiers & HotKey::Control)
        parts << QStringLiteral("Super");
    if (keys.modifiers & HotKey::Option)
        parts << QStringLiteral("Alt");
    if (keys.modifiers & HotKey::Shift)
        parts << QStringLiteral("Shift");
    parts << QKeySequence(keys.key).toString(QKeySequence::PortableText);
    return parts.join(u'+');
}
