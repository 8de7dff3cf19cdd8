#pragma once

#include <QByteArray>
#include <QString>

// The XDG autostart desktop entry that starts `executablePath` with "--background".
QByteArray xdgAutostartEntry(const QString &executablePath);
