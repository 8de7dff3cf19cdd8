#pragma once

#include "config/result.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>

// The native capture services as one method channel and four event channels:
//   methods on "olva/copilot": "startScreen" {"intervalMs"}, "stopScreen",
//     "startAudio" {"mic", "system"}, "stopAudio", "readScreenNow" -> {"app", "title",
//     "text"} or null, "permissions" -> {"microphone", "camera", "screen",
//     "accessibility": bool}, "requestPermission" name, "openPermissionSettings" name;
//   events on "olva/copilot/screen" (maps), "olva/copilot/audio" (byte arrays of
//     interleaved stereo 16 kHz 16-bit little-endian PCM, microphone first, 100 ms each),
//     "olva/copilot/status" (maps {"mic", "system", "screen", "error"}) and
//     "olva/copilot/apps" (the front application's name).
// Values are what the standard message codec carries: null, bool, numbers, strings,
// byte arrays, lists and string-keyed maps.
class CaptureChannel {
public:
    using EventSink = std::function<void(const QString &channel, const QVariant &event)>;

    virtual ~CaptureChannel() = default;
    // The method's result, or its failure.
    virtual QCoro::Task<Result<QVariant>> invoke(QString method, QVariant argument) = 0;
    // Where every event goes from now on.
    virtual void listen(EventSink sink) = 0;
};

namespace capture_channels {
inline const QString methods = QStringLiteral("olva/copilot");
inline const QString screen = QStringLiteral("olva/copilot/screen");
inline const QString audio = QStringLiteral("olva/copilot/audio");
inline const QString status = QStringLiteral("olva/copilot/status");
inline const QString apps = QStringLiteral("olva/copilot/apps");
} // namespace capture_channels
