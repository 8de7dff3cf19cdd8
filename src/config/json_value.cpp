#include "config/json_value.h"

#include <QJsonArray>
#include <QJsonDocument>

Result<QJsonValue> readJsonValue(const QString &text)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson((u'[' + text + u']').toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && document.array().size() == 1)
        return document.array().first();
    // "1, 2" reads as two values: one was asked for.
    if (error.error == QJsonParseError::NoError)
        error.error = QJsonParseError::IllegalValue;
    return Failure{error.errorString()};
}

Result<QJsonObject> readJsonObject(const QString &text, const QString &notJson, const QString &notObject)
{
    const auto value = readJsonValue(text);
    if (!value)
        return Failure{notJson};
    if (!value->isObject())
        return Failure{notObject};
    return value->toObject();
}
