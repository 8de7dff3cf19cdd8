#include "copilot/copilot_phase.h"

QString phaseName(CopilotPhase phase)
{
    static const char16_t *const names[]
        = { u"off", u"needsPermission", u"ready", u"connecting", u"live", u"paused", u"reconnecting", u"error" };
    return QString::fromUtf16(names[int(phase)]);
}
