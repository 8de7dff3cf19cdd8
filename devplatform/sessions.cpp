#include "sessions.h"

#include "http_replies.h"

#include <QRandomGenerator>

#include <array>

namespace {
const QByteArray kCookie = QByteArrayLiteral("olva_session");

QByteArray newSessionId()
{
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char *>(words.data()), sizeof words)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray cookieHeader(const QByteArray &value, const QByteArray &extra = {})
{
    return kCookie + '=' + value + "; Path=/; HttpOnly; SameSite=Lax" + extra;
}
} // namespace

QByteArray Sessions::open(const DevUser &user)
{
    const auto id = newSessionId();
    m_logins.insert(id, user.login);
    return cookieHeader(id);
}

QByteArray Sessions::close(const QHttpServerRequest &request)
{
    m_logins.remove(reply::cookie(request, kCookie));
    return cookieHeader({}, "; Max-Age=0");
}

const DevUser *Sessions::userOf(const QHttpServerRequest &request) const
{
    const auto id = reply::cookie(request, kCookie);
    return id.isEmpty() ? nullptr : findDevUser(m_logins.value(id));
}
