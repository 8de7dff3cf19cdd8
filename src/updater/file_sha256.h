#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// Lower-case hexadecimal SHA-256 of a file, read in slices that give the event loop a
// turn in between; nothing when it cannot be read.
QCoro::Task<std::optional<QString>> fileSha256(QString path);
