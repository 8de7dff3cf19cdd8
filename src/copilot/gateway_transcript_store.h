#pragma once

#include "copilot/copilot_credentials.h"
#include "copilot/transcript_buffer.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>

#include <optional>

struct SavedMeeting final {
    QString id;
    QString title;
    bool operator==(const SavedMeeting &) const = default;
};

// Saves one session as a meeting through the gateway's meeting API: creates the
// recording, adds transcript batches, marks it finished. Failures never reach the
// user: a session without a meeting runs unsaved, a failed batch is tried again.
class GatewayTranscriptStore final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GatewayTranscriptStore)

public:
    explicit GatewayTranscriptStore(CopilotCredentials credentials, QObject *parent = nullptr);

    QCoro::Task<std::optional<SavedMeeting>> start();
    QCoro::Task<bool> save(QString meetingId, QList<TranscriptLine> lines);
    QCoro::Task<> finish(QString meetingId);

private:
    struct Response {
        int status = 0;
        QByteArray body;
    };
    QCoro::Task<std::optional<Response>> post(QString path, QJsonObject body);

    CopilotCredentials m_credentials;
    QNetworkAccessManager m_network;
};
