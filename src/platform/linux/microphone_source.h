#pragma once

#include "platform/linux/mono_resampler.h"

#include <QObject>

#include <memory>

class QAudioSource;
class QIODevice;

// The default audio input through Qt Multimedia, delivered as mono 16 kHz signed
// 16-bit samples as they arrive.
class MicrophoneSource final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MicrophoneSource)

public:
    explicit MicrophoneSource(QObject *parent = nullptr);
    ~MicrophoneSource() override;

    // True when a microphone (an input that is not a monitor of an output) exists.
    static bool present();

    // Starts recording; false (and failed()) when it cannot.
    bool start();
    void stop();
    bool running() const { return m_source != nullptr; }

Q_SIGNALS:
    void samples(const QByteArray &mono);
    void failed(const QString &message);

private:
    void read();
    void onStateChanged();

    std::unique_ptr<QAudioSource> m_source;
    std::unique_ptr<MonoResampler> m_resampler;
    QIODevice *m_device = nullptr;
};
