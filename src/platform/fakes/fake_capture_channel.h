#pragma once

#include "platform/capture_channel.h"

#include <QByteArray>
#include <QList>
#include <QTimer>
#include <QVariantMap>
#include <QtEndian>

// Capture for tests: records every method call, answers "permissions" and
// "readScreenNow" from its fields, and plays audio chunks and readings on demand or,
// with a chunk interval set, every interval while audio runs.
class FakeCaptureChannel final : public CaptureChannel {
public:
    struct Call {
        QString method;
        QVariant argument;
    };

    // 100 ms of interleaved stereo: the microphone and the system audio as square waves
    // of the given amplitudes (0 is silence).
    static QByteArray chunk(qint16 mic, qint16 system, int frames = 1600)
    {
        QByteArray data(frames * 4, Qt::Uninitialized);
        auto *out = reinterpret_cast<uchar *>(data.data());
        for (int i = 0; i < frames; ++i) {
            const int sign = (i / 20) % 2 ? -1 : 1;
            qToLittleEndian<qint16>(qint16(sign * mic), out + i * 4);
            qToLittleEndian<qint16>(qint16(sign * system), out + i * 4 + 2);
        }
        return data;
    }

    FakeCaptureChannel()
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { playChunk(); });
    }

    QCoro::Task<Result<QVariant>> invoke(QString method, QVariant argument) override
    {
        calls.append({ method, argument });
        if (failing)
            co_return Failure { QStringLiteral("capture is not available") };
        if (method == u"startAudio") {
            const auto flags = argument.toMap();
            audioMic = flags.value(QStringLiteral("mic")).toBool();
            audioSystem = flags.value(QStringLiteral("system")).toBool();
            audioRunning = true;
            if (chunkIntervalMs > 0)
                m_timer.start(chunkIntervalMs);
        } else if (method == u"stopAudio") {
            audioRunning = false;
            m_timer.stop();
        } else if (method == u"startScreen") {
            screenRunning = true;
        } else if (method == u"stopScreen") {
            screenRunning = false;
        } else if (method == u"permissions") {
            co_return QVariant(permissions);
        } else if (method == u"requestPermission" && grantOnRequest) {
            permissions.insert(argument.toString(), true);
        } else if (method == u"readScreenNow") {
            co_return screenNow;
        }
        co_return QVariant();
    }

    void listen(EventSink sink) override { m_sink = std::move(sink); }

    // One chunk while audio runs, shaped by the sources asked for.
    void playChunk()
    {
        if (audioRunning)
            emitEvent(capture_channels::audio, chunk(audioMic ? micLevel : 0, audioSystem ? systemLevel : 0));
    }
    void playChunks(int count)
    {
        for (int i = 0; i < count; ++i)
            playChunk();
    }
    void emitEvent(const QString &channel, const QVariant &event)
    {
        if (m_sink)
            m_sink(channel, event);
    }
    void showScreen(const QString &app, const QString &title, const QString &text)
    {
        emitEvent(capture_channels::screen,
            QVariantMap {
                { QStringLiteral("app"), app }, { QStringLiteral("title"), title }, { QStringLiteral("text"), text } });
    }
    QStringList methodsCalled() const
    {
        QStringList names;
        for (const auto &call : calls)
            names.append(call.method);
        return names;
    }

    QList<Call> calls;
    QVariantMap permissions { { QStringLiteral("microphone"), true }, { QStringLiteral("camera"), false },
        { QStringLiteral("screen"), true }, { QStringLiteral("accessibility"), true } };
    QVariant screenNow;
    bool grantOnRequest = false;
    bool failing = false;
    bool audioRunning = false;
    bool audioMic = false;
    bool audioSystem = false;
    bool screenRunning = false;
    qint16 micLevel = 2000;
    qint16 systemLevel = 3000;
    int chunkIntervalMs = 0;

private:
    EventSink m_sink;
    QTimer m_timer;
};
