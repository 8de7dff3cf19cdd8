#pragma once

#include "config/result.h"

#include <QByteArray>
#include <QString>

// The largest text file a person may put into a chat draft.
inline constexpr qsizetype kMaxSelectedTextBytes = 8192;

// The text of a picked file, given at most its first kMaxSelectedTextBytes + 1 bytes:
// strict UTF-8, not blank, no control characters other than tab, line feed and
// carriage return.
Result<QString> decodeSelectedText(const QByteArray &bytes);

// Reads the start of the regular file `path` (following links) and decodes it.
Result<QString> readSelectedText(const QString &path);
