#pragma once

#include "copilot/copilot_credentials.h"
#include "copilot/copilot_phase.h"
#include "copilot/copilot_socket.h"
#include "copilot/gateway_transcript_store.h"
#include "copilot/method_channel_capture.h"
#include "copilot/screen_context_tracker.h"
#include "copilot/transcript_buffer.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class CopilotSettings;

// The waits of a session; tests shorten them.
struct CopilotTimings final {
    int flushMs = 4000;
    int firstReconnectMs = 2000;
    int nextReconnectMs = 3000;
    qint64 outageLimitMs = 60000;
};

// Runs Copilot sessions: credentials from the page, a meeting to save into, the live
// socket, audio and screen context out, transcript, cards and state in, transcript
// saves every few seconds, reconnects through short outages, and an orderly end.
// Every change emits changed(); listeners read overlayState() and the public reads.
class CopilotController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CopilotController)

public:
    using CredentialsProvider = std::function<QCoro::Task<std::optional<CopilotCredentials>>()>;
    using Connector = std::function<QCoro::Task<Result<std::shared_ptr<CopilotSocket>>>(QUrl)>;
    using StoreFactory = std::function<std::unique_ptr<GatewayTranscriptStore>(const CopilotCredentials &)>;
    using Clock = std::function<qint64()>;

    static constexpr int kMaxCards = 12;
    static constexpr qsizetype kMaxBacklogBytes = 3840000;

    CopilotController(MethodChannelCapture &capture, CredentialsProvider credentials, CopilotSettings &settings,
        QObject *parent = nullptr);
    ~CopilotController() override;

    void setConnector(Connector connector) { m_connect = std::move(connector); }
    void setStoreFactory(StoreFactory factory) { m_makeStore = std::move(factory); }
    void setTimings(CopilotTimings timings) { m_timings = timings; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Hears the capture's status and front app and takes the phase the settings give.
    // The permissions stay unread until the first session, request or refresh.
    void listen();
    // listen(), then the first reading of the permissions.
    QCoro::Task<> init();
    QCoro::Task<> start();
    QCoro::Task<> stop();
    void pause();
    QCoro::Task<> resume();
    QCoro::Task<> togglePause();
    QCoro::Task<> ask(QString text, bool includeScreen);
    void feedback(const QString &cardId, const QString &kind);
    QCoro::Task<> refreshPermissions();
    // Asks capture for the permission, reads the permissions again, and opens the
    // system's settings for it when it is still missing.
    QCoro::Task<> requestPermission(CopilotPermission permission);

    QJsonObject overlayState() const;
    CopilotPhase phase() const { return m_phase; }
    bool isActive() const;
    const std::optional<QString> &problem() const { return m_problem; }
    const QString &model() const { return m_model; }
    const QList<QJsonObject> &cards() const { return m_cards; }
    const TranscriptBuffer &transcript() const { return m_transcript; }
    const std::optional<SavedMeeting> &lastSaved() const { return m_lastSaved; }

Q_SIGNALS:
    void changed();
    // A transcript save round ended (tests and stop() wait on it).
    void flushed();

private:
    bool stillStarting(quint64 generation) const;
    QCoro::Task<> abandonStart(std::shared_ptr<CopilotSocket> socket, std::unique_ptr<GatewayTranscriptStore> store,
        std::optional<SavedMeeting> meeting);
    QCoro::Task<std::shared_ptr<CopilotSocket>> connectLive(
        CopilotCredentials credentials, std::optional<QString> meetingId);
    void attach(std::shared_ptr<CopilotSocket> socket);
    void releaseSocket();
    QCoro::Task<bool> reopen();
    void goLive();
    void applyCapture();
    void onSettings();
    void onFrontApp(const QString &name);
    void onAudio(const QByteArray &chunk);
    void onScreen(const ScreenObservation &observation);
    void onStatus(const CaptureStatus &status);
    void onMessage(const QJsonObject &message);
    void onCard(const QJsonObject &message);
    void onSocketDone(CopilotSocket *socket);
    void loseConnection();
    QCoro::Task<> reconnect();
    QCoro::Task<> flush();
    QCoro::Task<> endWith(std::optional<QString> text);
    void send(const QJsonObject &message);
    void settle();
    void fail(const QString &text);
    void setPhase(CopilotPhase phase);
    void notify() { Q_EMIT changed(); }

    MethodChannelCapture &m_capture;
    CredentialsProvider m_credentialsProvider;
    CopilotSettings &m_settings;
    Connector m_connect;
    StoreFactory m_makeStore;
    CopilotTimings m_timings;
    Clock m_clock;

    CopilotPhase m_phase = CopilotPhase::Off;
    CaptureStatus m_captureStatus;
    std::optional<QString> m_problem;
    QString m_stt = QStringLiteral("idle");
    QString m_frontApp;
    QString m_serverMode;
    QString m_model;
    std::optional<QJsonObject> m_liveMeeting;
    std::optional<QJsonObject> m_thinking;
    QList<QJsonObject> m_cards;
    TranscriptBuffer m_transcript;
    std::optional<qint64> m_startedAt;
    std::optional<SavedMeeting> m_lastSaved;
    ScreenContextTracker m_tracker;
    QJsonObject m_lastSettings;

    // The running session.
    std::shared_ptr<CopilotSocket> m_socket;
    std::unique_ptr<GatewayTranscriptStore> m_store;
    std::optional<SavedMeeting> m_meeting;
    std::optional<CopilotCredentials> m_credentials;
    QList<QByteArray> m_backlog;
    qsizetype m_backlogBytes = 0;
    std::optional<qint64> m_outageStart;
    CopilotPhase m_phaseBeforeOutage = CopilotPhase::Live;
    QList<QMetaObject::Connection> m_streams;
    QTimer m_flushTimer;
    QTimer m_reconnectTimer;
    bool m_stopping = false;
    bool m_flushing = false;
    bool m_initialised = false;
    bool m_permissionsRead = false;
    // Changes with every start and stop: a wait that comes back to another generation
    // belongs to a session that is gone.
    quint64 m_generation = 0;
};
