#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QString>

#include <optional>

// One-time codes of the app sign-in handoff, each bound to the S256 challenge it was
// issued for and to the user who started it.
class HandoffCodes final {
public:
    static constexpr int kLifetimeMs = 5 * 60 * 1000;

    // base64url(SHA-256(verifier)) without padding.
    static QString challengeFor(const QString &verifier);
    static bool isChallenge(const QString &text);

    QString issue(const QString &challenge, const QString &login);
    // Spends the code whatever the outcome; the login it was issued for when it is
    // known, unexpired and the verifier matches its challenge.
    std::optional<QString> redeem(const QString &code, const QString &verifier);

private:
    struct Pending {
        QString challenge;
        QString login;
        QDeadlineTimer expiry;
    };
    void dropExpired();

    QHash<QString, Pending> m_pending;
};
