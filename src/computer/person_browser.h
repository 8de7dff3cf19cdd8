#pragma once

#include "config/result.h"

#include <QString>

class HostTools;

// A digital person's own browser profile, so that its sign-ins, cookies and history
// never mix with the user's or another person's: under `base`, named by the SHA-256
// of the person key.
QString personBrowserProfile(const QString &base, const QString &key);

// Checks the address again, finds Google Chrome or Chromium, makes the person's
// profile and starts the browser on the address, detached. Fails with a message, or
// with an empty one when the browser could not be started.
Result<Done> openPersonBrowser(HostTools &host, const QString &key, const QString &address);
