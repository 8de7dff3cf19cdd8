#include "copilot/copilot_enums.h"

#include <iterator>

namespace {
struct Named {
    const char16_t *name;
    const char16_t *label;
};

constexpr Named kModes[]
    = { { u"auto", u"Auto" }, { u"meeting", u"Meeting" }, { u"interview", u"Interview" }, { u"coding", u"Coding" },
          { u"sales", u"Sales" }, { u"presentation", u"Presentation" }, { u"general", u"General" } };
constexpr Named kLevels[] = { { u"quiet", u"Quiet" }, { u"balanced", u"Balanced" }, { u"eager", u"Eager" } };
constexpr Named kThemes[] = { { u"system", u"" }, { u"dark", u"" }, { u"light", u"" } };
constexpr Named kPermissions[] = { { u"microphone", u"microphone" }, { u"camera", u"camera" },
    { u"screenRecording", u"screen" }, { u"accessibility", u"accessibility" } };

template<std::size_t N> std::optional<int> indexOf(const Named (&table)[N], const QString &name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (name == QStringView(table[i].name))
            return int(i);
    }
    return std::nullopt;
}

QString text(const char16_t *value)
{
    return QString::fromUtf16(value);
}
} // namespace

namespace copilot_names {
QString name(CopilotMode mode)
{
    return text(kModes[int(mode)].name);
}
QString label(CopilotMode mode)
{
    return text(kModes[int(mode)].label);
}
CopilotMode parseMode(const QString &name)
{
    return CopilotMode(indexOf(kModes, name).value_or(0));
}

QString name(ProactiveLevel level)
{
    return text(kLevels[int(level)].name);
}
QString label(ProactiveLevel level)
{
    return text(kLevels[int(level)].label);
}
ProactiveLevel parseLevel(const QString &name)
{
    return ProactiveLevel(indexOf(kLevels, name).value_or(int(ProactiveLevel::Balanced)));
}

QString name(ThemeChoice theme)
{
    return text(kThemes[int(theme)].name);
}
ThemeChoice parseTheme(const QString &name)
{
    return ThemeChoice(indexOf(kThemes, name).value_or(0));
}

QString name(CopilotPermission permission)
{
    return text(kPermissions[int(permission)].name);
}
QString wireName(CopilotPermission permission)
{
    return text(kPermissions[int(permission)].label);
}
std::optional<CopilotPermission> parsePermission(const QString &name)
{
    const auto index = indexOf(kPermissions, name);
    return index ? std::optional(CopilotPermission(*index)) : std::nullopt;
}
} // namespace copilot_names
