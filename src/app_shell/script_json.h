#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QStringView>

// Writes JSON values straight into script text, as QJsonDocument would write them in
// compact form but with U+2028 and U+2029 escaped, so a value can stand in a script as
// a JavaScript literal. Terminal output reaches the page this way many times a second,
// so strings are escaped in one pass without the detour through UTF-8.
namespace ScriptJson {

void appendString(QString &out, QStringView text);
// The pieces, joined, as one string literal.
void appendStrings(QString &out, const QStringList &pieces);
void appendValue(QString &out, const QJsonValue &value);

} // namespace ScriptJson
