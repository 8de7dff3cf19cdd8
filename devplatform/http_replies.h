#pragma once

#include <QHttpServerResponse>
#include <QJsonObject>

class QHttpServerRequest;

// Small builders for the responses every route uses.
namespace reply {
using Status = QHttpServerResponse::StatusCode;

QHttpServerResponse html(const QByteArray &page);
QHttpServerResponse json(const QJsonObject &body, Status status = Status::Ok);
QHttpServerResponse error(Status status, const QString &message);
QHttpServerResponse redirect(const QString &location, Status status = Status::Found);
QHttpServerResponse notFound();

// The value of the named cookie of the request, empty when it has none.
QByteArray cookie(const QHttpServerRequest &request, const QByteArray &name);
// A local path ("/lab?x=1") to go on to, or `fallback` for anything else.
QString localPath(const QString &candidate, const QString &fallback);
} // namespace reply
