#pragma once

#include <QString>

// True when `candidate`'s version number is greater than `current`'s. Only the part
// before the first "+" counts, split at "."; the first three pieces are compared as
// decimal integers (a missing or non-numeric piece counts as 0).
bool isNewer(const QString &candidate, const QString &current);
