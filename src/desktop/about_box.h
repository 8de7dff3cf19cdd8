#pragma once

#include <QString>

class QWidget;

// The one-line legal notice of the about box.
extern const char kLegalNotice[];

// Shows the about box over `window` (name, running version, mark, legal notice)
// without waiting for it; a second call while one is open brings that one forward.
void showAboutBox(QWidget *window, const QString &version);
