#pragma once

#include <QObject>

struct pa_context;
struct pa_glib_mainloop;
struct pa_stream;

// What the default output plays, recorded from its monitor source through PulseAudio
// (or PipeWire's PulseAudio service) as mono 16 kHz signed 16-bit samples; the sound
// server converts. Qt Multimedia lists no monitor sources, so this talks to the server
// itself, on the GLib main loop that Qt's event loop runs: no thread of its own.
class PulseMonitorSource final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PulseMonitorSource)

public:
    explicit PulseMonitorSource(QObject *parent = nullptr);
    ~PulseMonitorSource() override;

    // Connects and starts recording; the outcome arrives as samples() or failed().
    void start();
    void stop();
    bool running() const { return m_context != nullptr; }

Q_SIGNALS:
    void samples(const QByteArray &mono);
    void failed(const QString &message);

private:
    static void onContextState(pa_context *context, void *self);
    static void onStreamState(pa_stream *stream, void *self);
    static void onRead(pa_stream *stream, size_t bytes, void *self);
    void record();
    void read();
    void fail(const QString &message);

    pa_glib_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    // Counts stops, so that a failure reported before a stop is not reported after it.
    quint64 m_generation = 0;
};
