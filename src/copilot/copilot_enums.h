#pragma once

#include <QString>

#include <optional>
#include <set>

// Copilot's enumerations cross to the page, the overlay and the gateway as their member
// names; each parse falls back to the member the store's default names.

enum class CopilotMode { Auto, Meeting, Interview, Coding, Sales, Presentation, General };
enum class ProactiveLevel { Quiet, Balanced, Eager };
enum class ThemeChoice { System, Dark, Light };
enum class CopilotPermission { Microphone, Camera, ScreenRecording, Accessibility };

using CopilotPermissions = std::set<CopilotPermission>;

namespace copilot_names {
QString name(CopilotMode mode);
QString label(CopilotMode mode);
CopilotMode parseMode(const QString &name);

QString name(ProactiveLevel level);
QString label(ProactiveLevel level);
ProactiveLevel parseLevel(const QString &name);

QString name(ThemeChoice theme);
ThemeChoice parseTheme(const QString &name);

QString name(CopilotPermission permission);
std::optional<CopilotPermission> parsePermission(const QString &name);
// The capture bridge's names: "microphone", "camera", "screen", "accessibility".
QString wireName(CopilotPermission permission);

inline constexpr CopilotPermission allPermissions[] = { CopilotPermission::Microphone, CopilotPermission::Camera,
    CopilotPermission::ScreenRecording, CopilotPermission::Accessibility };
} // namespace copilot_names
