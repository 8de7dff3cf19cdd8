#include "platform/linux/pulse_monitor_source.h"

#include <QAbstractEventDispatcher>

#include <pulse/glib-mainloop.h>
#include <pulse/pulseaudio.h>

namespace {
// The sound server's name for the monitor of whatever output is the default.
constexpr const char *kDefaultMonitor = "@DEFAULT_MONITOR@";
// 20 ms fragments keep a chunk's wait for its last samples short.
constexpr uint32_t kFragmentBytes = 16000 / 50 * 2;

const QString kUnavailable = QStringLiteral("System audio is not available: no sound server answered.");
const QString kNoMonitor = QStringLiteral("System audio is not available: the default output has no monitor.");

bool glibLoopRuns()
{
    const auto *dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
}
} // namespace

PulseMonitorSource::PulseMonitorSource(QObject *parent)
    : QObject(parent)
{
}

PulseMonitorSource::~PulseMonitorSource()
{
    stop();
}

void PulseMonitorSource::start()
{
    if (m_context)
        return;
    if (!glibLoopRuns()) {
        Q_EMIT failed(kUnavailable);
        return;
    }
    m_loop = pa_glib_mainloop_new(nullptr);
    m_context = pa_context_new(pa_glib_mainloop_get_api(m_loop), "Olva Copilot");
    pa_context_set_state_callback(m_context, &PulseMonitorSource::onContextState, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        fail(kUnavailable);
}

void PulseMonitorSource::stop()
{
    ++m_generation;
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    if (m_loop) {
        pa_glib_mainloop_free(m_loop);
        m_loop = nullptr;
    }
}

void PulseMonitorSource::fail(const QString &message)
{
    // Called from the sound server's callbacks: the loop that runs them is freed later.
    if (m_stream)
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    const auto generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, message] {
            if (generation != m_generation)
                return;
            stop();
            Q_EMIT failed(message);
        },
        Qt::QueuedConnection);
}

void PulseMonitorSource::onContextState(pa_context *context, void *self)
{
    auto *source = static_cast<PulseMonitorSource *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        source->record();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        source->fail(kUnavailable);
        break;
    default:
        break;
    }
}

void PulseMonitorSource::record()
{
    const pa_sample_spec format { PA_SAMPLE_S16LE, 16000, 1 };
    m_stream = pa_stream_new(m_context, "System audio for Copilot", &format, nullptr);
    if (!m_stream) {
        fail(kNoMonitor);
        return;
    }
    pa_stream_set_state_callback(m_stream, &PulseMonitorSource::onStreamState, this);
    pa_stream_set_read_callback(m_stream, &PulseMonitorSource::onRead, this);
    pa_buffer_attr attributes {};
    attributes.maxlength = uint32_t(-1);
    attributes.fragsize = kFragmentBytes;
    if (pa_stream_connect_record(m_stream, kDefaultMonitor, &attributes, PA_STREAM_ADJUST_LATENCY) < 0)
        fail(kNoMonitor);
}

void PulseMonitorSource::onStreamState(pa_stream *stream, void *self)
{
    const auto state = pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
        static_cast<PulseMonitorSource *>(self)->fail(kNoMonitor);
}

void PulseMonitorSource::onRead(pa_stream *, size_t, void *self)
{
    static_cast<PulseMonitorSource *>(self)->read();
}

void PulseMonitorSource::read()
{
    QByteArray received;
    while (m_stream && pa_stream_readable_size(m_stream) > 0) {
        const void *data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(m_stream, &data, &bytes) < 0 || bytes == 0)
            break;
        // A hole in the stream (data is null) is silence of that length.
        received.append(
            data ? QByteArray(static_cast<const char *>(data), qsizetype(bytes)) : QByteArray(qsizetype(bytes), '\0'));
        pa_stream_drop(m_stream);
    }
    if (!received.isEmpty())
        Q_EMIT samples(received);
}
