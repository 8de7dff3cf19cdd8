#include "handoff/browser_sign_in.h"

#include "handoff/handoff_store.h"
#include "handoff/pkce.h"
#include "policy/navigation_policy.h"

#include <QUrlQuery>

namespace {
QString callbackCode(const QUrl &link)
{
    return QUrlQuery(link).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
}
} // namespace

BrowserSignIn::BrowserSignIn(AppConfig config, HandoffStore &store)
    : m_config(std::move(config)), m_store(store)
{
}

QUrl BrowserSignIn::start()
{
    const auto pkce = Pkce::generate();
    // A failed write only loses a cold-start callback; this run still holds the pair.
    m_store.save(pkce);
    return startUrl(pkce);
}

QUrl BrowserSignIn::startUrl(const Pkce &pkce) const
{
    return m_config.appUri(QStringLiteral("/api/app-auth/start"),
                           {{QStringLiteral("challenge"), pkce.challenge},
                            {QStringLiteral("redirect_uri"), QStringLiteral("olva://auth")}});
}

std::optional<QUrl> BrowserSignIn::urlForCallback(const QUrl &link)
{
    if (!NavigationPolicy::isHandoffCallback(link))
        return std::nullopt;
    const auto verifier = m_store.take();
    if (!verifier)
        return m_config.appUri(QStringLiteral("/login"), {{QStringLiteral("error"), QStringLiteral("AppHandoff")}});
    return m_config.appUri(kExchangePath,
                           {{QStringLiteral("code"), callbackCode(link)}, {QStringLiteral("verifier"), *verifier}});
}
