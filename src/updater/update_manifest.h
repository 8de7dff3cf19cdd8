#pragma once

#include "config/result.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One downloadable build: a plain file name under "/downloads/app/" on the site, its
// lower-case hexadecimal SHA-256, and its size (0 when not given).
struct UpdateFile final {
    QString name;
    QString sha256;
    qint64 bytes = 0;
};

struct UpdateInfo final {
    QString version;
    UpdateFile file;
};

// The build of `platform` ("mac", "linux") that the manifest offers when it is newer
// than `current`; nothing when there is none or the entry is incomplete; a failure when
// "files" or "bytes" has the wrong type.
Result<std::optional<UpdateInfo>> parseManifest(
    const QJsonObject &manifest, const QString &current, const QString &platform = QStringLiteral("mac"));

// A name that stays inside the download folder: no separators, not "." or "..".
bool isPlainFileName(const QString &name);
