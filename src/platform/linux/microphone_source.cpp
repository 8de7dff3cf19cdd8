#include "platform/linux/microphone_source.h"

#include <QAudioSource>
#include <QMediaDevices>

namespace {
// 20 ms between reads keeps a chunk's wait for its last samples short.
constexpr int kBufferMs = 20;

QAudioFormat speechFormat()
{
    QAudioFormat format;
    format.setSampleRate(MonoResampler::kRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}
} // namespace

MicrophoneSource::MicrophoneSource(QObject *parent)
    : QObject(parent)
{
}

MicrophoneSource::~MicrophoneSource()
{
    stop();
}

bool MicrophoneSource::present()
{
    // Qt lists no monitor sources among the inputs: what is left is a microphone.
    return !QMediaDevices::audioInputs().isEmpty();
}

bool MicrophoneSource::start()
{
    if (m_source)
        return true;
    const auto device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        Q_EMIT failed(QStringLiteral("No microphone was found."));
        return false;
    }
    const auto format = device.isFormatSupported(speechFormat()) ? speechFormat() : device.preferredFormat();
    m_resampler = std::make_unique<MonoResampler>(format);
    m_source = std::make_unique<QAudioSource>(device, format);
    m_source->setBufferSize(format.bytesForDuration(kBufferMs * 1000));
    connect(m_source.get(), &QAudioSource::stateChanged, this, &MicrophoneSource::onStateChanged);
    m_device = m_source->start();
    if (!m_device) {
        stop();
        Q_EMIT failed(QStringLiteral("The microphone could not be opened."));
        return false;
    }
    connect(m_device, &QIODevice::readyRead, this, &MicrophoneSource::read);
    return true;
}

void MicrophoneSource::stop()
{
    if (!m_source)
        return;
    auto source = std::move(m_source);
    source->disconnect(this);
    if (m_device)
        m_device->disconnect(this);
    m_device = nullptr;
    source->stop();
}

void MicrophoneSource::read()
{
    if (!m_device)
        return;
    const auto data = m_device->readAll();
    if (!data.isEmpty())
        Q_EMIT samples(m_resampler->convert(data));
}

void MicrophoneSource::onStateChanged()
{
    // An input that runs dry (QAudio::UnderrunError) is not broken.
    if (!m_source || m_source->error() == QAudio::NoError || m_source->error() == QAudio::UnderrunError)
        return;
    stop();
    Q_EMIT failed(QStringLiteral("The microphone stopped working."));
}
