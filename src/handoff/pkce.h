#pragma once

#include <QString>

// A sign-in proof pair: the verifier stays on this computer, only the challenge
// (its S256 transform) leaves it. Both are base64url without padding.
struct Pkce final {
    QString verifier;   // 22 characters from 16 secure random bytes
    QString challenge;  // 43 characters

    static Pkce generate();
    static QString challengeFor(const QString &verifier);
};
