#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class DevServer;

// A page of web/ with each "{{name}}" replaced by its value as escaped text.
QByteArray renderPage(const QString &fileName, const QHash<QString, QString> &values = {});
// The shared style sheet and scripts under "/static/".
void installStaticFiles(DevServer &server);
