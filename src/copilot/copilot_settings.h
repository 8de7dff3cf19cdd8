#pragma once

#include "copilot/copilot_enums.h"
#include "copilot/copilot_policy.h"
#include "copilot/copilot_toggle.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <optional>

class PreferencesStore;

// A switch as the user sees it right now: its effective value, whether the
// organization decides it, and what keeps the user from changing it.
struct ToggleState final {
    bool value = false;
    bool locked = false;
    std::optional<QString> blockedBy;
    std::optional<CopilotPermission> missingPermission;
    bool operator==(const ToggleState &) const = default;
};

// Everything the user chooses about Copilot (under "copilot." in the preferences store),
// plus the organization policy from the gateway and the permissions capture holds.
// Every change emits changed(); listeners read the whole state again.
class CopilotSettings final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CopilotSettings)

public:
    // `defaultDenylist` is what "copilot.denylist" reads while the store has none.
    CopilotSettings(PreferencesStore &store, QStringList defaultDenylist, QObject *parent = nullptr);

    // The password managers every platform names; a platform adds its own.
    static QStringList commonDenylist();

    bool raw(CopilotToggle toggle) const;
    bool value(CopilotToggle toggle) const;
    ToggleState state(CopilotToggle toggle) const;
    void set(CopilotToggle toggle, bool on);

    bool sourceOn(CopilotToggle toggle) const;
    bool screenOn() const;
    bool anySource() const;

    CopilotMode mode() const;
    ProactiveLevel level() const;
    ThemeChoice theme() const;
    double opacity() const;
    QStringList denylist() const;
    bool introduced() const;
    void setMode(CopilotMode mode);
    void setLevel(ProactiveLevel level);
    void setTheme(ThemeChoice theme);
    void setOpacity(double opacity);
    void setDenylist(const QStringList &list);
    void setIntroduced(bool introduced);

    const CopilotPolicy &policy() const { return m_policy; }
    void applyPolicy(const QJsonObject &policy);
    const CopilotPermissions &permissions() const { return m_permissions; }
    bool granted(CopilotPermission permission) const { return m_permissions.contains(permission); }
    void applyPermissions(const CopilotPermissions &permissions);

    // The map sent to the live gateway with "start" and "settings".
    QJsonObject sessionSettings() const;
    // The settings part of the overlay's state.
    QJsonObject overlaySnapshot() const;

Q_SIGNALS:
    void changed();

private:
    bool lockedByPolicy(const CopilotToggleInfo &info) const;
    bool isOn(CopilotToggle toggle) const;
    std::optional<QString> missingRequirements(const CopilotToggleInfo &info) const;

    PreferencesStore &m_store;
    QStringList m_defaultDenylist;
    CopilotPolicy m_policy;
    CopilotPermissions m_permissions;
};
