#pragma once

#include <QString>

// Raw terminal output as plain text for a digital person to read: escape sequences
// and control characters removed, and each overwritten line (a progress bar) reduced
// to what it finally shows.
QString plainTerminalText(const QString &text);
