#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QProcess;

// A PulseAudio daemon of the test's own, in a runtime folder of its own, with a null
// output "speakers" (the default) and a microphone "mic" fed by whatever is played into
// the null output "voice". PULSE_SERVER points this process at it, so the user's own
// sound server is never touched.
class PrivatePulse final {
public:
    PrivatePulse();
    ~PrivatePulse();
    PrivatePulse(const PrivatePulse &) = delete;
    PrivatePulse &operator=(const PrivatePulse &) = delete;

    bool ready() const { return m_ready; }
    QString folder() const { return m_dir.path(); }
    // Plays a sound file into an output ("speakers" or "voice") to its end.
    bool play(const QString &file, const QString &sink) const;
    // How many streams record from the server now.
    int recordingStreams() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_daemon;
    bool m_ready = false;
};

// A spoken sentence as a WAV file, made with espeak-ng; empty when it failed.
QString speak(const QString &folder, const QString &sentence);

// Seconds of a WAV file (16-bit PCM, any rate, mono) that carry sound, counted the way
// the live gateway counts: 100 ms windows whose peak exceeds 300.
double soundSeconds(const QString &wavFile);
