#include "handoff/handoff_store.h"

#include "config/preferences_store.h"
#include "handoff/pkce.h"

#include <QDateTime>

namespace {
const QString kVerifierKey = QStringLiteral("olva.handoff.verifier");
const QString kStartedKey = QStringLiteral("olva.handoff.started");
} // namespace

HandoffStore::HandoffStore(PreferencesStore &store, Clock clock)
    : m_store(store), m_clock(clock ? std::move(clock) : Clock(&QDateTime::currentMSecsSinceEpoch))
{
}

bool HandoffStore::save(const Pkce &pkce)
{
    m_store.setString(kVerifierKey, pkce.verifier);
    m_store.setInt(kStartedKey, m_clock());
    return m_store.flush();
}

std::optional<QString> HandoffStore::take()
{
    const auto verifier = m_store.stringValue(kVerifierKey);
    const auto started = m_store.intValue(kStartedKey).value_or(0);
    m_store.remove(kVerifierKey);
    m_store.remove(kStartedKey);
    // Gone from disk too, so a crash cannot leave a used verifier behind.
    m_store.flush();
    if (!verifier || verifier->isEmpty() || m_clock() - started > kValidForMs)
        return std::nullopt;
    return verifier;
}
