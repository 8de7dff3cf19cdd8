#pragma once

#include "copilot/copilot_enums.h"
#include "copilot/screen_context_tracker.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

class CaptureChannel;

// What the native side reports as actually capturing.
struct CaptureStatus final {
    bool mic = false;
    bool system = false;
    bool screen = false;
    std::optional<QString> error;
    bool operator==(const CaptureStatus &) const = default;
};

// The program's one door to native capture: typed calls on the capture channel and its
// events turned into signals. Audio chunks pass through untouched.
class MethodChannelCapture final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MethodChannelCapture)

public:
    // No channel: nothing answers; "permissions" yields nothing granted, every other
    // call fails.
    explicit MethodChannelCapture(CaptureChannel *channel, QObject *parent = nullptr);

    QCoro::Task<bool> startScreen(int intervalMs = 1000);
    QCoro::Task<bool> stopScreen();
    QCoro::Task<bool> startAudio(bool mic, bool system);
    QCoro::Task<bool> stopAudio();
    QCoro::Task<std::optional<ScreenObservation>> readScreenNow();
    QCoro::Task<CopilotPermissions> permissions();
    QCoro::Task<bool> requestPermission(CopilotPermission permission);
    QCoro::Task<bool> openPermissionSettings(CopilotPermission permission);

    static ScreenObservation observationFrom(const QVariantMap &map);
    static CaptureStatus statusFrom(const QVariant &event);

Q_SIGNALS:
    void screen(const ScreenObservation &observation);
    void audio(const QByteArray &chunk);
    void status(const CaptureStatus &status);
    void frontApp(const QString &name);

private:
    QCoro::Task<bool> call(QString method, QVariant argument = {});
    void onEvent(const QString &channel, const QVariant &event);

    CaptureChannel *m_channel;
};
