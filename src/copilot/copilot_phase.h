#pragma once

#include <QString>

// Where Copilot is; the member names go to the overlay and the page. A session is
// active while connecting, live, paused or reconnecting.
enum class CopilotPhase { Off, NeedsPermission, Ready, Connecting, Live, Paused, Reconnecting, Error };

QString phaseName(CopilotPhase phase);
