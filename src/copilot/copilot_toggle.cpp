#include "copilot/copilot_toggle.h"

namespace {
using P = CopilotPermission;
using T = CopilotToggle;

QList<CopilotToggleInfo> makeToggles()
{
    const auto s = [](const char *text) { return QString::fromUtf8(text); };
    return {
        { T::Enabled, s("enabled"), s("Olva Copilot"), false },
        { T::AutoStartApps, s("autoStartApps"), s("Start when a call app opens"), false },
        { T::KeepPill, s("keepPill"), s("Show the pill when idle"), true },
        { T::Mic, s("mic"), s("Microphone"), true, P::Microphone },
        { T::SystemAudio, s("systemAudio"), s("System audio"), true, P::ScreenRecording, {}, false,
            s("allowSystemAudio") },
        { T::Screen, s("screen"), s("Screen understanding"), false, P::ScreenRecording, {}, false, s("allowScreen") },
        { T::Proactive, s("proactive"), s("Proactive suggestions"), true, {}, {}, true },
        { T::DetectQuestions, s("detectQuestions"), s("Answer questions asked to me"), true, {},
            { s("systemAudio"), s("proactive") } },
        { T::DetectErrors, s("detectErrors"), s("Explain errors on screen"), true, {},
            { s("screen"), s("proactive") } },
        { T::ActionItems, s("actionItems"), s("Track decisions and action items"), true, {}, {}, true },
        { T::UseMemory, s("useMemory"), s("Use past meetings and my documents"), true },
        { T::DeepAnswers, s("deepAnswers"), s("Prepare detailed answers in advance"), true, {}, { s("proactive") } },
        { T::LiveTranscript, s("liveTranscript"), s("Show live transcript"), false, {}, {}, true },
        { T::SaveTranscripts, s("saveTranscripts"), s("Save transcripts and summaries"), true },
        { T::InterviewLive, s("interviewLive"), s("Live interview assistance"), false, {}, {}, false,
            s("allowInterviewLive") },
        { T::HideFromShare, s("hideFromShare"), s("Hide from screen share and recordings"), false, {}, {}, false,
            s("allowHideFromShare") },
        { T::PresentationMode, s("presentationMode"), s("Presentation mode"), false },
        { T::ClickThrough, s("clickThrough"), s("Click-through"), false },
        { T::AlwaysOnTop, s("alwaysOnTop"), s("Stay above full-screen apps"), true },
        { T::RedactSecrets, s("redactSecrets"), s("Redact secrets before sending"), true, {}, {}, false,
            s("forceRedaction"), true },
    };
}
} // namespace

const QList<CopilotToggleInfo> &allToggles()
{
    static const auto toggles = makeToggles();
    return toggles;
}

const CopilotToggleInfo &toggleInfo(CopilotToggle toggle)
{
    return allToggles().at(int(toggle));
}

std::optional<CopilotToggle> toggleByKey(const QString &key)
{
    for (const auto &info : allToggles()) {
        if (info.key == key)
            return info.toggle;
    }
    return std::nullopt;
}
