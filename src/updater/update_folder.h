#pragma once

#include "config/result.h"

#include <QString>

// "olva-update" inside `base`, created readable by this user alone (0700). A folder that
// is a symbolic link or belongs to someone else is refused: another account could
// otherwise swap a verified download before it is installed.
Result<QString> privateUpdateFolder(const QString &base);
