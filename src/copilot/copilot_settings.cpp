#include "copilot/copilot_settings.h"

#include "config/preferences_store.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {
const QString kPrefix = QStringLiteral("copilot.");
const QString kMode = QStringLiteral("copilot.mode");
const QString kLevel = QStringLiteral("copilot.proactiveLevel");
const QString kTheme = QStringLiteral("copilot.theme");
const QString kOpacity = QStringLiteral("copilot.opacity");
const QString kDenylist = QStringLiteral("copilot.denylist");
const QString kIntroduced = QStringLiteral("copilot.introduced");
constexpr double kMinOpacity = 0.4;
constexpr double kMaxOpacity = 1.0;
constexpr double kDefaultOpacity = 0.85;

QString storeKey(CopilotToggle toggle)
{
    return kPrefix + toggleInfo(toggle).key;
}
} // namespace

CopilotSettings::CopilotSettings(PreferencesStore &store, QStringList defaultDenylist, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_defaultDenylist(std::move(defaultDenylist))
{
}

QStringList CopilotSettings::commonDenylist()
{
    return { QStringLiteral("1Password"), QStringLiteral("Keychain Access"), QStringLiteral("Passwords"),
        QStringLiteral("Bitwarden"), QStringLiteral("LastPass"), QStringLiteral("Dashlane") };
}

bool CopilotSettings::raw(CopilotToggle toggle) const
{
    return m_store.boolValue(storeKey(toggle)).value_or(toggleInfo(toggle).defaultValue);
}

bool CopilotSettings::lockedByPolicy(const CopilotToggleInfo &info) const
{
    if (!info.policyKey)
        return false;
    return info.policyForces ? m_policy.forces(*info.policyKey) : !m_policy.allows(*info.policyKey);
}

bool CopilotSettings::value(CopilotToggle toggle) const
{
    const auto &info = toggleInfo(toggle);
    if (lockedByPolicy(info))
        return info.policyForces;
    if (toggle == CopilotToggle::HideFromShare && raw(CopilotToggle::PresentationMode))
        return false;
    return raw(toggle);
}

bool CopilotSettings::isOn(CopilotToggle toggle) const
{
    if (toggle == CopilotToggle::Screen)
        return screenOn();
    if (toggleInfo(toggle).permission)
        return sourceOn(toggle);
    return value(toggle);
}

std::optional<QString> CopilotSettings::missingRequirements(const CopilotToggleInfo &info) const
{
    QStringList labels;
    for (const auto &key : info.requiredKeys) {
        const auto required = toggleByKey(key);
        if (required && !isOn(*required))
            labels.append(toggleInfo(*required).label);
    }
    if (labels.isEmpty())
        return std::nullopt;
    return QStringLiteral("Needs ") + labels.join(QStringLiteral(" and "));
}

ToggleState CopilotSettings::state(CopilotToggle toggle) const
{
    const auto &info = toggleInfo(toggle);
    ToggleState state { value(toggle) };
    if (lockedByPolicy(info)) {
        state.locked = true;
    } else if (toggle != CopilotToggle::Enabled && !raw(CopilotToggle::Enabled)) {
        state.blockedBy = QStringLiteral("Turn on Olva Copilot first");
    } else if (info.permission && !granted(*info.permission)) {
        state.missingPermission = info.permission;
    } else if (toggle == CopilotToggle::Screen && !granted(CopilotPermission::Accessibility)) {
        state.missingPermission = CopilotPermission::Accessibility;
    } else if (auto missing = missingRequirements(info)) {
        state.blockedBy = std::move(missing);
    } else if (info.needsSource && !anySource()) {
        state.blockedBy = QStringLiteral("Needs at least one capture source");
    } else if (toggle == CopilotToggle::HideFromShare && raw(CopilotToggle::PresentationMode)) {
        state.value = false;
        state.blockedBy = QStringLiteral("Off while Presentation mode is on");
    }
    return state;
}

void CopilotSettings::set(CopilotToggle toggle, bool on)
{
    m_store.setBool(storeKey(toggle), on);
    if (toggle == CopilotToggle::PresentationMode && on)
        m_store.setBool(storeKey(CopilotToggle::HideFromShare), false);
    Q_EMIT changed();
}

bool CopilotSettings::sourceOn(CopilotToggle toggle) const
{
    const auto permission = toggleInfo(toggle).permission;
    return value(toggle) && (!permission || granted(*permission));
}

bool CopilotSettings::screenOn() const
{
    return sourceOn(CopilotToggle::Screen) && granted(CopilotPermission::Accessibility);
}

bool CopilotSettings::anySource() const
{
    return sourceOn(CopilotToggle::Mic) || sourceOn(CopilotToggle::SystemAudio) || screenOn();
}

CopilotMode CopilotSettings::mode() const
{
    return copilot_names::parseMode(m_store.stringValue(kMode).value_or(QString()));
}

ProactiveLevel CopilotSettings::level() const
{
    return copilot_names::parseLevel(m_store.stringValue(kLevel).value_or(QStringLiteral("balanced")));
}

ThemeChoice CopilotSettings::theme() const
{
    return copilot_names::parseTheme(m_store.stringValue(kTheme).value_or(QString()));
}

double CopilotSettings::opacity() const
{
    return std::clamp(m_store.doubleValue(kOpacity).value_or(kDefaultOpacity), kMinOpacity, kMaxOpacity);
}

QStringList CopilotSettings::denylist() const
{
    return m_store.stringListValue(kDenylist).value_or(m_defaultDenylist);
}

bool CopilotSettings::introduced() const
{
    return m_store.boolValue(kIntroduced).value_or(false);
}

void CopilotSettings::setMode(CopilotMode mode)
{
    m_store.setString(kMode, copilot_names::name(mode));
    Q_EMIT changed();
}

void CopilotSettings::setLevel(ProactiveLevel level)
{
    m_store.setString(kLevel, copilot_names::name(level));
    Q_EMIT changed();
}

void CopilotSettings::setTheme(ThemeChoice theme)
{
    m_store.setString(kTheme, copilot_names::name(theme));
    Q_EMIT changed();
}

void CopilotSettings::setOpacity(double opacity)
{
    // NaN would slip through clamp: it reads as the default instead.
    m_store.setDouble(kOpacity, std::isnan(opacity) ? kDefaultOpacity : std::clamp(opacity, kMinOpacity, kMaxOpacity));
    Q_EMIT changed();
}

void CopilotSettings::setDenylist(const QStringList &list)
{
    m_store.setStringList(kDenylist, list);
    Q_EMIT changed();
}

void CopilotSettings::setIntroduced(bool introduced)
{
    m_store.setBool(kIntroduced, introduced);
}

void CopilotSettings::applyPolicy(const QJsonObject &policy)
{
    m_policy = CopilotPolicy(policy);
    Q_EMIT changed();
}

void CopilotSettings::applyPermissions(const CopilotPermissions &permissions)
{
    if (permissions == m_permissions)
        return;
    m_permissions = permissions;
    Q_EMIT changed();
}

QJsonObject CopilotSettings::sessionSettings() const
{
    // QJsonObject sorts its keys; the gateway reads them by name.
    return {
        { QStringLiteral("proactive"), value(CopilotToggle::Proactive) },
        { QStringLiteral("proactiveLevel"), copilot_names::name(level()) },
        { QStringLiteral("detectQuestions"), value(CopilotToggle::DetectQuestions) },
        { QStringLiteral("detectErrors"), value(CopilotToggle::DetectErrors) },
        { QStringLiteral("actionItems"), value(CopilotToggle::ActionItems) },
        { QStringLiteral("useMemory"), value(CopilotToggle::UseMemory) },
        { QStringLiteral("deepAnswers"), value(CopilotToggle::DeepAnswers) },
        { QStringLiteral("mode"), copilot_names::name(mode()) },
        { QStringLiteral("interviewLive"), value(CopilotToggle::InterviewLive) },
    };
}

QJsonObject CopilotSettings::overlaySnapshot() const
{
    QJsonObject snapshot;
    for (const auto &info : allToggles())
        snapshot.insert(info.key, value(info.toggle));
    snapshot.insert(QStringLiteral("mode"), copilot_names::name(mode()));
    snapshot.insert(QStringLiteral("proactiveLevel"), copilot_names::name(level()));
    snapshot.insert(QStringLiteral("theme"), copilot_names::name(theme()));
    snapshot.insert(QStringLiteral("opacity"), opacity());
    snapshot.insert(QStringLiteral("micOn"), sourceOn(CopilotToggle::Mic));
    snapshot.insert(QStringLiteral("systemAudioOn"), sourceOn(CopilotToggle::SystemAudio));
    snapshot.insert(QStringLiteral("screenOn"), screenOn());
    snapshot.insert(QStringLiteral("micPermitted"), granted(CopilotPermission::Microphone));
    snapshot.insert(QStringLiteral("screenPermitted"), granted(CopilotPermission::ScreenRecording));
    snapshot.insert(QStringLiteral("screenAllowed"), m_policy.allows(QStringLiteral("allowScreen")));
    snapshot.insert(QStringLiteral("hideAllowed"), m_policy.allows(QStringLiteral("allowHideFromShare")));
    return snapshot;
}
