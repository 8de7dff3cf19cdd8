#include "copilot/copilot_overlay_host.h"

#include "copilot/copilot_controller.h"
#include "copilot/copilot_settings.h"

#include <QPointer>

namespace {
QString text(const QJsonObject &map, const char *key)
{
    return map.value(QLatin1String(key)).toString();
}

bool isFree(const ToggleState &state)
{
    return !state.locked && !state.blockedBy && !state.missingPermission;
}
} // namespace

CopilotOverlayHost::CopilotOverlayHost(CopilotController &controller, CopilotSettings &settings, Calls calls,
    SecondaryWindow::Factory factory, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_settings(settings)
    , m_calls(std::move(calls))
    , m_window(WindowChannel::nameFor(QStringLiteral("/copilot-overlay")), std::move(factory))
{
    m_pushTimer.setSingleShot(true);
    m_pushTimer.setInterval(kPushIntervalMs);
    connect(&m_pushTimer, &QTimer::timeout, this, &CopilotOverlayHost::push);
    connect(&m_controller, &CopilotController::changed, this, &CopilotOverlayHost::schedulePush);
    connect(&m_settings, &CopilotSettings::changed, this, &CopilotOverlayHost::schedulePush);
    m_window.setHandler([this](const QString &method, const QJsonValue &argument) { return onCall(method, argument); });
    // Every "ready", also a later one, gets the state at once.
    connect(&m_window, &SecondaryWindow::ready, this, &CopilotOverlayHost::push);
}

CopilotOverlayHost::~CopilotOverlayHost() = default;

QJsonValue CopilotOverlayHost::onCall(const QString &method, const QJsonValue &argument)
{
    if (method == u"action")
        act(argument);
    return {};
}

void CopilotOverlayHost::schedulePush()
{
    sync();
    // The first change of a burst starts the timer; later ones ride along with it.
    if (!m_pushTimer.isActive())
        m_pushTimer.start();
}

void CopilotOverlayHost::push()
{
    if (m_started)
        m_window.call(QStringLiteral("state"), m_controller.overlayState());
}

void CopilotOverlayHost::sync()
{
    const bool wanted = m_settings.raw(CopilotToggle::Enabled)
        && (m_controller.isActive() || m_settings.value(CopilotToggle::KeepPill));
    if (wanted && !m_shown && !m_showing)
        show();
    else if (!wanted && (m_shown || m_showing))
        hide();
}

QCoro::Task<> CopilotOverlayHost::show()
{
    QPointer self(this);
    m_started = true;
    m_showing = true;
    const auto hidesBefore = m_hides;
    const auto created = co_await m_window.create();
    if (!self)
        co_return;
    m_showing = false;
    // A hide while the window was being made wins: it is the newer wish.
    if (!created || m_hides != hidesBefore)
        co_return;
    const auto shown = co_await m_window.call(QStringLiteral("visible"), true);
    if (!self || !shown || m_hides != hidesBefore)
        co_return;
    setShown(true);
    push();
}

void CopilotOverlayHost::hide()
{
    if (!m_started)
        return;
    ++m_hides;
    m_showing = false;
    m_window.call(QStringLiteral("visible"), false);
    setShown(false);
}

QCoro::Task<> CopilotOverlayHost::toggle()
{
    if (m_shown)
        hide();
    else
        co_await show();
}

void CopilotOverlayHost::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged(shown);
}

void CopilotOverlayHost::actToggle(const QJsonObject &action)
{
    const auto toggle = toggleByKey(text(action, "key"));
    if (!toggle)
        return;
    const auto state = m_settings.state(*toggle);
    if (isFree(state))
        m_settings.set(*toggle, action.value(u"value") == QJsonValue(true));
    else if (state.missingPermission && m_calls.requestPermission)
        m_calls.requestPermission(*state.missingPermission);
}

void CopilotOverlayHost::act(const QJsonValue &argument)
{
    if (!argument.isObject())
        return;
    const auto action = argument.toObject();
    const auto name = text(action, "action");
    const auto value = action.value(u"value");
    if (name == u"toggle") {
        actToggle(action);
    } else if (name == u"mode") {
        m_settings.setMode(copilot_names::parseMode(value.toString()));
    } else if (name == u"level") {
        m_settings.setLevel(copilot_names::parseLevel(value.toString()));
    } else if (name == u"opacity") {
        if (value.isDouble())
            m_settings.setOpacity(value.toDouble());
    } else if (name == u"theme") {
        m_settings.setTheme(copilot_names::parseTheme(value.toString()));
    } else if (name == u"start") {
        m_controller.start();
    } else if (name == u"stop") {
        m_controller.stop();
    } else if (name == u"pause") {
        m_controller.togglePause();
    } else if (name == u"ask") {
        m_controller.ask(text(action, "q"), action.value(u"includeScreen") == QJsonValue(true));
    } else if (name == u"feedback") {
        m_controller.feedback(text(action, "card"), text(action, "kind"));
    } else if (name == u"settings") {
        const auto section = action.value(u"section");
        if (m_calls.openPreferences)
            m_calls.openPreferences(section.isString() ? section.toString() : QStringLiteral("capture"));
    } else if (name == u"permission") {
        const auto permission = copilot_names::parsePermission(value.toString());
        if (m_calls.requestPermission)
            m_calls.requestPermission(permission.value_or(CopilotPermission::Microphone));
    } else if (name == u"openMeeting") {
        const auto id = action.value(u"id");
        if (id.isString() && !id.toString().isEmpty() && m_calls.openMeeting)
            m_calls.openMeeting(id.toString());
    } else if (name == u"hide") {
        hide();
    }
}
