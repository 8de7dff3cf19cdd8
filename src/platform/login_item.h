#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The per-user file that makes the system start the application, hidden, when the
// user signs in: where it goes and what it says. Nothing when the user's home folder
// is unknown (unset or not an absolute path).
struct LoginItemFile final {
    QString path;
    QByteArray content;
};

std::optional<LoginItemFile> loginItemFile(const QString &appId, const QString &executablePath);
