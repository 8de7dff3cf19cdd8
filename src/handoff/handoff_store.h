#pragma once

#include <QString>

#include <functional>
#include <optional>

class PreferencesStore;
struct Pkce;

// The one pending browser sign-in: its verifier and when it started, kept in the
// preferences store so that a callback which cold-starts the client still finds it.
class HandoffStore final {
public:
    // Milliseconds since the Unix epoch.
    using Clock = std::function<qint64()>;

    static constexpr qint64 kValidForMs = 600000;

    explicit HandoffStore(PreferencesStore &store, Clock clock = {});

    // Replaces any earlier pair and writes it to disk before returning. False when the
    // file could not be written (the pair is still held for this run).
    bool save(const Pkce &pkce);
    // Removes the pending pair whatever it holds, and returns its verifier when it
    // was there and is at most kValidForMs old.
    std::optional<QString> take();

private:
    PreferencesStore &m_store;
    Clock m_clock;
};
