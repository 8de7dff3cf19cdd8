#pragma once

#include "platform/capture_channel.h"
#include "platform/linux/atspi_window_text.h"
#include "platform/linux/microphone_source.h"
#include "platform/linux/pulse_monitor_source.h"
#include "platform/linux/stereo_chunker.h"
#include "platform/linux/x11_front_window.h"

#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <memory>

class HostTools;

// Copilot's capture on Linux: the default microphone through Qt Multimedia, the default
// output's monitor through the sound server, paired into 100 ms stereo chunks; the front
// window's application and title from X11 and its text through AT-SPI; permissions as
// what can actually be used here. Everything runs on the event loop.
class LinuxCaptureChannel final : public QObject, public CaptureChannel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinuxCaptureChannel)

public:
    explicit LinuxCaptureChannel(std::unique_ptr<HostTools> tools, QObject *parent = nullptr);
    ~LinuxCaptureChannel() override;

    QCoro::Task<Result<QVariant>> invoke(QString method, QVariant argument) override;
    void listen(EventSink sink) override;

    // The desktop programs that show the settings behind a permission, each a program
    // name and its arguments, in the order they are tried.
    static QList<QStringList> settingsCommands(const QString &permission);

private:
    void startAudio(const QVariantMap &sources);
    void stopAudio();
    void startScreen(const QVariantMap &options);
    void stopScreen();
    QVariant readScreen();
    QCoro::Task<QVariant> permissions();
    Result<QVariant> openSettings(const QString &permission);
    void onMicSamples(const QByteArray &samples);
    void onSystemSamples(const QByteArray &samples);
    void onSourceFailed(const QString &message);
    void flushChunks();
    void sendStatus();
    void sendFrontApp();
    void emitEvent(const QString &channel, const QVariant &event);

    std::unique_ptr<HostTools> m_tools;
    EventSink m_sink;
    MicrophoneSource m_mic;
    PulseMonitorSource m_system;
    StereoChunker m_chunker;
    X11FrontWindow m_front;
    AtspiWindowText m_text;
    QTimer m_screenTimer;
    std::optional<QString> m_error;
    QVariantMap m_lastStatus;
    QString m_lastApp;
};
