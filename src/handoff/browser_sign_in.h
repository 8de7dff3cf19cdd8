#pragma once

#include "config/app_config.h"

#include <QUrl>

#include <optional>

class HandoffStore;
struct Pkce;

// The URLs of the browser sign-in handoff. Providers' sign-in pages run in the system
// browser; it comes back through an "olva://auth/callback?code=…" link, and the web
// view then trades the code and the kept verifier for a session.
class BrowserSignIn final {
public:
    static inline const QString kExchangePath = QStringLiteral("/api/app-auth/exchange");
    BrowserSignIn(AppConfig config, HandoffStore &store);

    // Makes and keeps a new pair (replacing any pending one) and returns the start URL
    // to open in the system browser.
    QUrl start();
    QUrl startUrl(const Pkce &pkce) const;

    // What the web view loads for an incoming link: the exchange URL with the kept
    // verifier, or the login page with the handoff error when none is valid. Nothing
    // when the link is not a sign-in callback (the pending pair is then left alone).
    std::optional<QUrl> urlForCallback(const QUrl &link);

private:
    AppConfig m_config;
    HandoffStore &m_store;
};
