#include "handoff_codes.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <array>

namespace {
QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString newCode()
{
    std::array<quint32, 6> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return base64Url(QByteArray(reinterpret_cast<const char *>(words.data()), sizeof words));
}
} // namespace

QString HandoffCodes::challengeFor(const QString &verifier)
{
    return base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

bool HandoffCodes::isChallenge(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    return form.match(text).hasMatch();
}

QString HandoffCodes::issue(const QString &challenge, const QString &login)
{
    dropExpired();
    const auto code = newCode();
    m_pending.insert(code, {challenge, login, QDeadlineTimer(kLifetimeMs)});
    return code;
}

std::optional<QString> HandoffCodes::redeem(const QString &code, const QString &verifier)
{
    const auto pending = m_pending.take(code);
    if (pending.challenge.isEmpty() || pending.expiry.hasExpired() || challengeFor(verifier) != pending.challenge)
        return std::nullopt;
    return pending.login;
}

void HandoffCodes::dropExpired()
{
    m_pending.removeIf([](const auto &entry) { return entry.value().expiry.hasExpired(); });
}
