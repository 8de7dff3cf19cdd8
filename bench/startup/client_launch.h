#pragma once

#include <QProcessEnvironment>
#include <QSize>
#include <QStringList>
#include <QUrl>

#include <functional>

// How to start one client on "/home" of `origin`, with `home` as its fresh home folder
// (HOME and the XDG folders are already made inside it).
struct ClientLaunch {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
};

struct Client {
    QString name;
    std::function<ClientLaunch(const QString &home, const QUrl &origin)> launch;
};

Client olvaClient(const QString &program);
// A bare Qt WebEngine view of `windowSize` started like the client: the stack's limit.
Client bareViewClient(const QString &program, QSize windowSize);
// Chromium's app mode with a fresh profile and a window of `windowSize`.
Client chromiumClient(const QString &program, QSize windowSize);
