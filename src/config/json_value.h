#pragma once

#include "config/result.h"

#include <QJsonValue>
#include <QString>

// Reads one JSON value of any kind, not only the objects and arrays QJsonDocument
// takes alone. A failure carries the reader's own message.
Result<QJsonValue> readJsonValue(const QString &text);
