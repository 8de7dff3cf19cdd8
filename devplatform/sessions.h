#pragma once

#include "dev_users.h"

#include <QByteArray>
#include <QHash>

class QHttpServerRequest;

// Signed-in browsers: a random session id in an HttpOnly cookie, mapped to a dev user.
class Sessions final {
public:
    // Starts a session for `user`; returns the Set-Cookie header value.
    QByteArray open(const DevUser &user);
    // Ends the request's session; returns the Set-Cookie header value that clears it.
    QByteArray close(const QHttpServerRequest &request);
    const DevUser *userOf(const QHttpServerRequest &request) const;

private:
    QHash<QByteArray, QString> m_logins;
};
