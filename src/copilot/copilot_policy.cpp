#include "copilot/copilot_policy.h"

bool CopilotPolicy::allows(const QString &key) const
{
    const auto entry = m_entries.value(key);
    return !(entry.isBool() && !entry.toBool());
}

bool CopilotPolicy::forces(const QString &key) const
{
    const auto entry = m_entries.value(key);
    return entry.isBool() && entry.toBool();
}
