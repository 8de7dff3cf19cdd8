#pragma once

#include "config/result.h"
#include "updater/update_limits.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QUrl>

#include <functional>

// GETs the update manifest with its own HTTP client: status 200, strict UTF-8, a JSON
// object. Fails with "manifest " + status for any other status.
QCoro::Task<Result<QJsonObject>> fetchManifest(QUrl url, UpdateLimits limits);

struct DownloadedFile final {
    QString sha256; // lower-case hexadecimal, of what was written
};

// GETs `url` into `path` (replacing its content), reporting the fraction done against the
// content length, or `expectedBytes` when the server sends none. Fails with "download " +
// status for a status other than 200. The file is closed before this returns.
QCoro::Task<Result<DownloadedFile>> downloadFile(
    QUrl url, QString path, qint64 expectedBytes, std::function<void(double)> progress, UpdateLimits limits);
