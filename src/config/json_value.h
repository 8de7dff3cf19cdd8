#pragma once

#include "config/result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Reads one JSON value of any kind, not only the objects and arrays QJsonDocument
// takes alone. A failure carries the reader's own message.
Result<QJsonValue> readJsonValue(const QString &text);
// Reads a JSON object; text that is no JSON fails with `notJson`, another value with `notObject`.
Result<QJsonObject> readJsonObject(const QString &text, const QString &notJson, const QString &notObject);
