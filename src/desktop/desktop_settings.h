#pragma once

#include <QStringList>

#include <optional>

class PreferencesStore;

// The "desktop." preferences: window size, background running, automatic updates,
// the voice shortcut, the floating person and the chosen companion. No cache of its
// own: every getter reads the store.
class DesktopSettings final {
public:
    explicit DesktopSettings(PreferencesStore &store) : m_store(store) {}

    static constexpr double kDefaultWidth = 1320;
    static constexpr double kDefaultHeight = 860;

    PreferencesStore &store() const { return m_store; }

    std::optional<double> windowWidth() const;
    std::optional<double> windowHeight() const;
    void saveWindowSize(double width, double height);

    bool keepRunningInBackground() const;
    void setKeepRunningInBackground(bool on);
    bool autoUpdate() const;
    void setAutoUpdate(bool on);
    bool voiceShortcut() const;
    void setVoiceShortcut(bool on);
    bool floatingPet() const;
    void setFloatingPet(bool on);
    // The companion holds still even where the desktop has no animation preference.
    bool reduceMotion() const;

    // [scope, person id, display name, appearance number]; any other length is none.
    std::optional<QStringList> companion() const;
    // Stored at once and written to disk before returning; nullopt removes the key.
    void saveCompanion(const std::optional<QStringList> &companion);

private:
    bool flag(const char *key, bool fallback) const;
    PreferencesStore &m_store;
};
