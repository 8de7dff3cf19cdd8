#include "copilot/copilot_controller.h"

#include "copilot/copilot_settings.h"
#include "copilot/secret_redaction.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

namespace {
const QString kSignIn = QStringLiteral("Sign in to Olva to use Copilot.");
const QString kUnavailable = QStringLiteral("Olva Copilot is not available right now.");
const QString kCannotConnect = QStringLiteral("Olva Copilot could not connect. Check your connection.");
const QString kOffline = QStringLiteral("Offline. Capture paused. Resume when you are back online.");
const QStringList kCallApps { QStringLiteral("zoom"), QStringLiteral("teams"), QStringLiteral("webex"),
    QStringLiteral("slack"), QStringLiteral("facetime"), QStringLiteral("discord") };
constexpr int kScreenIntervalMs = 1000;
// A save is bounded by its request's own limits; this only keeps a stop from hanging.
constexpr auto kSaveWait = std::chrono::seconds(45);

QJsonValue orNull(const std::optional<QJsonObject> &value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

QJsonValue meetingJson(const std::optional<SavedMeeting> &meeting)
{
    if (!meeting)
        return QJsonValue();
    return QJsonObject { { QStringLiteral("id"), meeting->id }, { QStringLiteral("title"), meeting->title } };
}

QString textOr(const QJsonValue &value, const QString &fallback)
{
    return value.isString() ? value.toString() : fallback;
}
} // namespace

CopilotController::CopilotController(
    MethodChannelCapture &capture, CredentialsProvider credentials, CopilotSettings &settings, QObject *parent)
    : QObject(parent)
    , m_capture(capture)
    , m_credentialsProvider(std::move(credentials))
    , m_settings(settings)
    , m_connect(connectSocket)
    , m_makeStore([](const CopilotCredentials &c) { return std::make_unique<GatewayTranscriptStore>(c); })
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    m_reconnectTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, [this] { flush(); });
    connect(&m_reconnectTimer, &QTimer::timeout, this, [this] { reconnect(); });
    connect(&m_settings, &CopilotSettings::changed, this, &CopilotController::onSettings);
}

CopilotController::~CopilotController()
{
    if (m_socket)
        m_socket->disconnect(this);
}

bool CopilotController::isActive() const
{
    return m_phase == CopilotPhase::Live || m_phase == CopilotPhase::Paused || m_phase == CopilotPhase::Connecting
        || m_phase == CopilotPhase::Reconnecting;
}

void CopilotController::listen()
{
    if (m_initialised)
        return;
    m_initialised = true;
    connect(&m_capture, &MethodChannelCapture::status, this, &CopilotController::onStatus);
    connect(&m_capture, &MethodChannelCapture::frontApp, this, &CopilotController::onFrontApp);
    if (!isActive())
        settle();
}

QCoro::Task<> CopilotController::init()
{
    listen();
    co_await refreshPermissions();
}

QCoro::Task<> CopilotController::refreshPermissions()
{
    QPointer self(this);
    const auto granted = co_await m_capture.permissions();
    if (!self)
        co_return;
    m_permissionsRead = true;
    m_settings.applyPermissions(granted);
    if (!isActive())
        settle();
}

QCoro::Task<> CopilotController::requestPermission(CopilotPermission permission)
{
    QPointer self(this);
    co_await m_capture.requestPermission(permission);
    if (!self)
        co_return;
    co_await refreshPermissions();
    if (self && !m_settings.granted(permission))
        co_await m_capture.openPermissionSettings(permission);
}

bool CopilotController::stillStarting(quint64 generation) const
{
    return m_generation == generation && m_phase == CopilotPhase::Connecting && m_settings.raw(CopilotToggle::Enabled);
}

QCoro::Task<> CopilotController::start()
{
    if (isActive() || !m_settings.raw(CopilotToggle::Enabled))
        co_return;
    QPointer self(this);
    const auto generation = ++m_generation;
    m_problem.reset();
    setPhase(CopilotPhase::Connecting);
    // Read late at start-up: a session started before then reads them first.
    if (!m_permissionsRead) {
        co_await refreshPermissions();
        if (!self || !stillStarting(generation))
            co_return;
    }
    if (m_settings.value(CopilotToggle::Mic) && !m_settings.granted(CopilotPermission::Microphone)) {
        co_await m_capture.requestPermission(CopilotPermission::Microphone);
        if (!self || !stillStarting(generation))
            co_return;
        co_await refreshPermissions();
        if (!self || !stillStarting(generation))
            co_return;
    }
    const auto credentials = co_await m_credentialsProvider();
    if (!self || !stillStarting(generation))
        co_return;
    if (!credentials) {
        fail(kSignIn);
        co_return;
    }
    std::unique_ptr<GatewayTranscriptStore> store;
    std::optional<SavedMeeting> meeting;
    if (m_settings.value(CopilotToggle::SaveTranscripts)) {
        store = m_makeStore(*credentials);
        meeting = co_await store->start();
        if (!self)
            co_return;
        if (!stillStarting(generation)) {
            std::shared_ptr<CopilotSocket> none;
            co_await abandonStart(none, std::move(store), meeting);
            co_return;
        }
    }
    // Named first: GCC 12 mishandles temporaries made inside a co_await expression.
    std::optional<QString> meetingId;
    if (meeting)
        meetingId = meeting->id;
    auto socket = co_await connectLive(*credentials, meetingId);
    if (!self)
        co_return;
    if (!stillStarting(generation) || !socket) {
        const bool failed = stillStarting(generation);
        co_await abandonStart(socket, std::move(store), meeting);
        if (self && failed)
            fail(m_problem.value_or(kUnavailable));
        co_return;
    }
    m_credentials = credentials;
    m_store = std::move(store);
    m_meeting = meeting;
    attach(socket);
    m_transcript.clear();
    m_cards.clear();
    m_startedAt = m_clock();
    goLive();
    // Only now: a socket that already ended must find the session live to reconnect it.
    m_socket->startMessages();
}

QCoro::Task<> CopilotController::abandonStart(std::shared_ptr<CopilotSocket> socket,
    std::unique_ptr<GatewayTranscriptStore> store, std::optional<SavedMeeting> meeting)
{
    if (socket)
        socket->close();
    // The meeting was made for a session that never ran: close it rather than leave it open.
    if (store && meeting) {
        const auto meetingId = meeting->id;
        co_await store->finish(meetingId);
    }
}

QCoro::Task<std::shared_ptr<CopilotSocket>> CopilotController::connectLive(
    CopilotCredentials credentials, std::optional<QString> meetingId)
{
    QPointer self(this);
    if (!credentials.isPermitted()) {
        m_problem = kCannotConnect;
        co_return std::shared_ptr<CopilotSocket>();
    }
    const auto uri = credentials.liveUri(meetingId, copilot_names::name(m_settings.mode()));
    auto result = co_await m_connect(uri);
    if (!self)
        co_return std::shared_ptr<CopilotSocket>();
    if (!result.ok()) {
        // Never the connector's own text: it may name the address, which carries the key.
        m_problem = kCannotConnect;
        co_return std::shared_ptr<CopilotSocket>();
    }
    co_return std::move(result).value();
}

void CopilotController::attach(std::shared_ptr<CopilotSocket> socket)
{
    m_socket = std::move(socket);
    auto *raw = m_socket.get();
    connect(raw, &CopilotSocket::message, this, &CopilotController::onMessage);
    connect(raw, &CopilotSocket::done, this, [this, raw] { onSocketDone(raw); });
    m_lastSettings = m_settings.sessionSettings();
    send({ { QStringLiteral("type"), QStringLiteral("start") }, { QStringLiteral("settings"), m_lastSettings } });
}

void CopilotController::releaseSocket()
{
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->close();
    // Deleted from the event loop: this may run inside one of the socket's own signals.
    QTimer::singleShot(0, [socket = std::move(m_socket)] {});
    m_socket.reset();
}

void CopilotController::goLive()
{
    setPhase(CopilotPhase::Live);
    m_streams.append(connect(&m_capture, &MethodChannelCapture::audio, this, &CopilotController::onAudio));
    m_streams.append(connect(&m_capture, &MethodChannelCapture::screen, this, &CopilotController::onScreen));
    applyCapture();
    m_flushTimer.start(m_timings.flushMs);
}

void CopilotController::applyCapture()
{
    if (m_phase != CopilotPhase::Live)
        return;
    const bool mic = m_settings.sourceOn(CopilotToggle::Mic);
    const bool system = m_settings.sourceOn(CopilotToggle::SystemAudio);
    if (mic || system)
        m_capture.startAudio(mic, system);
    else
        m_capture.stopAudio();
    const bool screen = m_settings.screenOn();
    if (screen)
        m_capture.startScreen(kScreenIntervalMs);
    else
        m_capture.stopScreen();
    send({ { QStringLiteral("type"), QStringLiteral("sources") }, { QStringLiteral("mic"), mic },
        { QStringLiteral("system"), system }, { QStringLiteral("screen"), screen } });
}

void CopilotController::send(const QJsonObject &message)
{
    if (m_socket)
        m_socket->sendJson(message);
}

void CopilotController::onSettings()
{
    const bool on = m_settings.raw(CopilotToggle::Enabled);
    if (on && isActive()) {
        const auto current = m_settings.sessionSettings();
        if (current != m_lastSettings) {
            m_lastSettings = current;
            auto message = current;
            message.insert(QStringLiteral("type"), QStringLiteral("settings"));
            send(message);
        }
        applyCapture();
        notify();
    } else if (!on && isActive()) {
        stop();
    } else {
        settle();
    }
}

void CopilotController::onFrontApp(const QString &name)
{
    m_frontApp = name;
    const auto lower = name.toLower();
    const bool callApp
        = std::any_of(kCallApps.begin(), kCallApps.end(), [&lower](const QString &app) { return lower.contains(app); });
    if (m_phase == CopilotPhase::Ready && m_settings.value(CopilotToggle::AutoStartApps) && callApp)
        start();
    notify();
}

void CopilotController::onStatus(const CaptureStatus &status)
{
    m_captureStatus = status;
    if (status.error)
        m_problem = status.error;
    notify();
}

void CopilotController::onAudio(const QByteArray &chunk)
{
    if (m_phase == CopilotPhase::Live) {
        if (m_socket)
            m_socket->sendAudio(chunk);
    } else if (m_phase == CopilotPhase::Reconnecting && m_backlogBytes + chunk.size() <= kMaxBacklogBytes) {
        m_backlog.append(chunk);
        m_backlogBytes += chunk.size();
    }
}

void CopilotController::onScreen(const ScreenObservation &observation)
{
    if (m_phase != CopilotPhase::Live || !m_settings.screenOn())
        return;
    const auto event
        = m_tracker.observe(observation, m_settings.denylist(), m_settings.value(CopilotToggle::RedactSecrets));
    if (!event)
        return;
    if (event->app != m_frontApp) {
        m_frontApp = event->app;
        notify();
    }
    send(event->toJson());
}

void CopilotController::onMessage(const QJsonObject &message)
{
    const auto type = message.value(u"type").toString();
    if (type == u"ready") {
        if (message.value(u"policy").isObject())
            m_settings.applyPolicy(message.value(u"policy").toObject());
        m_serverMode = textOr(message.value(u"mode"), {});
        m_model = textOr(message.value(u"model"), {});
    } else if (type == u"transcript") {
        if (!m_transcript.add(message))
            return;
    } else if (type == u"thinking") {
        const auto trigger = message.value(u"trigger");
        m_thinking = trigger.isObject() ? std::optional(trigger.toObject()) : std::nullopt;
    } else if (type == u"card") {
        onCard(message);
    } else if (type == u"stt") {
        m_stt = textOr(message.value(u"state"), QStringLiteral("idle"));
    } else if (type == u"meeting") {
        m_liveMeeting = QJsonObject { { QStringLiteral("id"), message.value(u"id") },
            { QStringLiteral("title"), message.value(u"title") } };
    } else if (type == u"error") {
        const auto text = message.value(u"message");
        m_problem = text.isString() ? std::optional(text.toString()) : std::nullopt;
        const auto code = message.value(u"code").toString();
        if (code == u"policy" || code == u"invalid_api_key") {
            endWith(m_problem);
            return;
        }
        m_thinking.reset();
    } else if (type == u"ended") {
        return;
    }
    notify();
}

void CopilotController::onCard(const QJsonObject &message)
{
    auto card = message;
    card.remove(QStringLiteral("type"));
    const auto supersedes = card.value(u"supersedes");
    const auto replaced = supersedes.isString()
        ? std::find_if(m_cards.begin(), m_cards.end(),
            [&](const QJsonObject &held) { return textOr(held.value(u"id"), {}) == supersedes.toString(); })
        : m_cards.end();
    if (replaced != m_cards.end()) {
        *replaced = card;
    } else {
        m_cards.prepend(card);
        if (m_cards.size() > kMaxCards)
            m_cards.removeLast();
    }
    m_thinking.reset();
}

void CopilotController::onSocketDone(CopilotSocket *socket)
{
    if (m_stopping || !isActive() || socket != m_socket.get())
        return;
    loseConnection();
}

void CopilotController::loseConnection()
{
    if (m_phase != CopilotPhase::Reconnecting)
        m_phaseBeforeOutage = m_phase == CopilotPhase::Paused ? CopilotPhase::Paused : CopilotPhase::Live;
    releaseSocket();
    if (!m_outageStart)
        m_outageStart = m_clock();
    setPhase(CopilotPhase::Reconnecting);
    m_reconnectTimer.start(m_timings.firstReconnectMs);
}

QCoro::Task<bool> CopilotController::reopen()
{
    if (!m_credentials)
        co_return false;
    QPointer self(this);
    const auto generation = m_generation;
    std::optional<QString> meetingId;
    if (m_meeting)
        meetingId = m_meeting->id;
    const auto credentials = *m_credentials;
    auto socket = co_await connectLive(credentials, meetingId);
    if (!self)
        co_return false;
    if (m_generation != generation || m_phase != CopilotPhase::Reconnecting || m_stopping) {
        if (socket)
            socket->close();
        co_return false;
    }
    if (!socket)
        co_return false;
    attach(socket);
    co_return true;
}

QCoro::Task<> CopilotController::reconnect()
{
    if (m_phase != CopilotPhase::Reconnecting)
        co_return;
    QPointer self(this);
    const auto generation = m_generation;
    const bool opened = co_await reopen();
    if (!self || m_generation != generation || m_phase != CopilotPhase::Reconnecting)
        co_return;
    if (opened) {
        m_outageStart.reset();
        // A session paused before the drop stays paused: its capture is off.
        setPhase(m_phaseBeforeOutage);
        for (const auto &chunk : std::as_const(m_backlog))
            m_socket->sendAudio(chunk);
        m_backlog.clear();
        m_backlogBytes = 0;
        if (m_phase == CopilotPhase::Live)
            applyCapture();
        m_socket->startMessages();
        co_return;
    }
    if (m_clock() - m_outageStart.value_or(m_clock()) < m_timings.outageLimitMs) {
        m_reconnectTimer.start(m_timings.nextReconnectMs);
        co_return;
    }
    m_outageStart.reset();
    m_backlog.clear();
    m_backlogBytes = 0;
    m_phase = CopilotPhase::Live;
    pause();
    m_problem = kOffline;
    notify();
}

void CopilotController::pause()
{
    if (m_phase != CopilotPhase::Live)
        return;
    setPhase(CopilotPhase::Paused);
    m_capture.stopAudio();
    m_capture.stopScreen();
}

QCoro::Task<> CopilotController::resume()
{
    if (m_phase != CopilotPhase::Paused)
        co_return;
    setPhase(CopilotPhase::Live);
    applyCapture();
    if (m_socket)
        co_return;
    // Paused by an outage: the session has no connection until it is opened again.
    m_phaseBeforeOutage = CopilotPhase::Live;
    m_outageStart = m_clock();
    setPhase(CopilotPhase::Reconnecting);
    co_await reconnect();
}

QCoro::Task<> CopilotController::togglePause()
{
    if (m_phase == CopilotPhase::Paused)
        co_await resume();
    else
        pause();
}

QCoro::Task<> CopilotController::flush()
{
    if (m_flushing)
        co_return; // the running round takes every line that is waiting
    QPointer self(this);
    m_flushing = true;
    while (m_meeting && m_store && m_transcript.hasUnsaved()) {
        auto *store = m_store.get();
        const auto batch = m_transcript.takeBatch();
        const auto meetingId = m_meeting->id;
        const bool saved = co_await store->save(meetingId, batch);
        if (!self)
            co_return;
        if (!saved) {
            m_transcript.requeue(batch);
            break;
        }
    }
    m_flushing = false;
    Q_EMIT flushed();
}

QCoro::Task<> CopilotController::stop()
{
    if (!isActive() || m_stopping)
        co_return;
    QPointer self(this);
    m_stopping = true;
    ++m_generation;
    m_flushTimer.stop();
    m_reconnectTimer.stop();
    m_capture.stopAudio();
    m_capture.stopScreen();
    for (const auto &stream : std::as_const(m_streams))
        disconnect(stream);
    m_streams.clear();
    send({ { QStringLiteral("type"), QStringLiteral("end") } });
    // Saves run one at a time and in order: wait for the one in flight, then save the rest.
    if (m_flushing)
        co_await qCoro(this, &CopilotController::flushed, kSaveWait);
    if (!self)
        co_return;
    co_await flush();
    if (!self)
        co_return;
    if (m_meeting && m_store) {
        const auto meetingId = m_meeting->id;
        co_await m_store->finish(meetingId);
        if (!self)
            co_return;
        m_lastSaved = m_meeting;
    }
    releaseSocket();
    m_store.reset();
    m_meeting.reset();
    m_credentials.reset();
    m_thinking.reset();
    m_outageStart.reset();
    m_backlog.clear();
    m_backlogBytes = 0;
    m_startedAt.reset();
    m_stopping = false;
    settle();
}

QCoro::Task<> CopilotController::endWith(std::optional<QString> text)
{
    QPointer self(this);
    co_await stop();
    if (self && text)
        fail(*text);
}

QCoro::Task<> CopilotController::ask(QString text, bool includeScreen)
{
    const auto question = text.trimmed();
    if (question.isEmpty())
        co_return;
    QPointer self(this);
    if (!isActive()) {
        co_await start();
        if (!self || !isActive())
            co_return;
    }
    if (includeScreen && m_settings.screenOn()) {
        const auto reading = co_await m_capture.readScreenNow();
        if (!self)
            co_return;
        if (reading && m_socket && m_settings.screenOn()) {
            const bool redact = m_settings.value(CopilotToggle::RedactSecrets);
            ScreenEvent event { reading->app.trimmed(), {}, {}, QStringLiteral("change") };
            // A private application is named, never read, also when asked about.
            if (!ScreenContextTracker::isPrivate(reading->app, m_settings.denylist())) {
                event.title = redact ? redactSecrets(reading->title) : reading->title;
                event.text = ScreenContextTracker::sendableText(reading->text, redact);
            }
            send(event.toJson());
        }
    }
    send({ { QStringLiteral("type"), QStringLiteral("ask") }, { QStringLiteral("q"), question } });
}

void CopilotController::feedback(const QString &cardId, const QString &kind)
{
    if (kind == u"dismiss") {
        m_cards.removeIf([&cardId](const QJsonObject &card) { return textOr(card.value(u"id"), {}) == cardId; });
        notify();
    }
    send({ { QStringLiteral("type"), QStringLiteral("feedback") }, { QStringLiteral("card"), cardId },
        { QStringLiteral("action"), kind } });
}

void CopilotController::settle()
{
    setPhase(m_settings.raw(CopilotToggle::Enabled) ? CopilotPhase::Ready : CopilotPhase::Off);
}

void CopilotController::fail(const QString &text)
{
    m_problem = text;
    setPhase(CopilotPhase::Error);
}

void CopilotController::setPhase(CopilotPhase phase)
{
    m_phase = phase;
    notify();
}

QJsonObject CopilotController::overlayState() const
{
    QJsonArray cards;
    for (qsizetype i = 0; i < std::min<qsizetype>(8, m_cards.size()); ++i)
        cards.append(m_cards[i]);
    const auto partial = m_transcript.partial();
    return {
        { QStringLiteral("phase"), phaseName(m_phase) },
        { QStringLiteral("captured"),
            QJsonObject { { QStringLiteral("mic"), m_captureStatus.mic },
                { QStringLiteral("system"), m_captureStatus.system },
                { QStringLiteral("screen"), m_captureStatus.screen } } },
        { QStringLiteral("problem"), m_problem ? QJsonValue(*m_problem) : QJsonValue() },
        { QStringLiteral("stt"), m_stt },
        { QStringLiteral("app"), m_frontApp },
        { QStringLiteral("serverMode"), m_serverMode },
        { QStringLiteral("startedAt"), m_startedAt ? QJsonValue(double(*m_startedAt)) : QJsonValue() },
        { QStringLiteral("meeting"), meetingJson(m_meeting) },
        { QStringLiteral("lastSaved"), meetingJson(m_lastSaved) },
        { QStringLiteral("model"), m_model },
        { QStringLiteral("liveMeeting"), orNull(m_liveMeeting) },
        { QStringLiteral("thinking"), orNull(m_thinking) },
        { QStringLiteral("cards"), cards },
        { QStringLiteral("transcript"), m_transcript.recent() },
        { QStringLiteral("partial"), partial ? QJsonValue(*partial) : QJsonValue() },
        { QStringLiteral("settings"), m_settings.overlaySnapshot() },
    };
}
