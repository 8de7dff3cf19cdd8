#pragma once

#include "copilot/copilot_enums.h"

#include <QString>
#include <QStringList>

#include <optional>

// The twenty Copilot switches, in the order every snapshot lists them.
enum class CopilotToggle {
    Enabled,
    AutoStartApps,
    KeepPill,
    Mic,
    SystemAudio,
    Screen,
    Proactive,
    DetectQuestions,
    DetectErrors,
    ActionItems,
    UseMemory,
    DeepAnswers,
    LiveTranscript,
    SaveTranscripts,
    InterviewLive,
    HideFromShare,
    PresentationMode,
    ClickThrough,
    AlwaysOnTop,
    RedactSecrets,
};

inline constexpr int copilotToggleCount = 20;

// What each switch is: its store key, label, default, the permission its capture
// needs, the switches it is useless without, and the policy entry that governs it.
struct CopilotToggleInfo final {
    CopilotToggle toggle;
    QString key;
    QString label;
    bool defaultValue = false;
    std::optional<CopilotPermission> permission;
    QStringList requiredKeys; // "requires"
    bool needsSource = false;
    std::optional<QString> policyKey;
    bool policyForces = false;
};

const CopilotToggleInfo &toggleInfo(CopilotToggle toggle);
// Every switch, in member order.
const QList<CopilotToggleInfo> &allToggles();
std::optional<CopilotToggle> toggleByKey(const QString &key);
