#include "app_shell/copilot_page.h"

#include "copilot/copilot_controller.h"
#include "copilot/copilot_settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace {
QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue();
}

bool isFree(const ToggleState &state)
{
    return !state.locked && !state.blockedBy && !state.missingPermission;
}
} // namespace

CopilotPage::CopilotPage(CopilotSettings &settings, CopilotController &controller, Calls calls, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_controller(controller)
    , m_calls(std::move(calls))
{
    connect(&m_settings, &CopilotSettings::changed, this, &CopilotPage::push);
    connect(&m_controller, &CopilotController::changed, this, &CopilotPage::push);
}

QCoro::Task<> CopilotPage::onMessage(CopilotMessage message)
{
    co_await act(message.action, message.key, message.name, message.section, message.value);
}

void CopilotPage::turnOn()
{
    if (!m_settings.raw(CopilotToggle::Enabled))
        m_settings.set(CopilotToggle::Enabled, true);
}

QCoro::Task<> CopilotPage::act(QString action, std::optional<QString> key, std::optional<QString> name,
    std::optional<QString> section, QJsonValue value)
{
    QPointer self(this);
    if (action == u"set") {
        const auto named = key.value_or(QString());
        co_await setValue(named, value);
    } else if (action == u"permission") {
        if (const auto permission = copilot_names::parsePermission(name.value_or(QString())))
            co_await m_controller.requestPermission(*permission);
    } else if (action == u"refresh") {
        co_await m_controller.refreshPermissions();
    } else if (action == u"on" || action == u"off" || action == u"toggle") {
        const bool on = action == u"toggle" ? !m_settings.raw(CopilotToggle::Enabled) : action == u"on";
        m_settings.set(CopilotToggle::Enabled, on);
        if (on && m_calls.showOverlay)
            m_calls.showOverlay();
    } else if (action == u"overlay") {
        turnOn();
        if (m_calls.toggleOverlay)
            m_calls.toggleOverlay();
    } else if (action == u"session") {
        turnOn();
        if (m_controller.isActive())
            co_await m_controller.stop();
        else
            co_await m_controller.start();
    } else if (action == u"settings") {
        openSettings(section.value_or(QStringLiteral("copilot")));
    }
    if (self)
        push();
}

QCoro::Task<> CopilotPage::setToggle(CopilotToggle toggle, bool on)
{
    const auto state = m_settings.state(toggle);
    if (isFree(state)) {
        m_settings.set(toggle, on);
        co_return;
    }
    if (!on || !state.missingPermission)
        co_return;
    QPointer self(this);
    co_await m_controller.requestPermission(*state.missingPermission);
    if (self && isFree(m_settings.state(toggle)))
        m_settings.set(toggle, true);
}

QCoro::Task<> CopilotPage::setValue(QString key, QJsonValue value)
{
    if (const auto toggle = toggleByKey(key)) {
        co_await setToggle(*toggle, value.isBool() && value.toBool());
    } else if (key == u"mode") {
        m_settings.setMode(copilot_names::parseMode(value.toString()));
    } else if (key == u"proactiveLevel") {
        m_settings.setLevel(copilot_names::parseLevel(value.isString() ? value.toString() : QString()));
    } else if (key == u"theme") {
        m_settings.setTheme(copilot_names::parseTheme(value.toString()));
    } else if (key == u"opacity" && value.isDouble()) {
        m_settings.setOpacity(value.toDouble());
    } else if (key == u"denylist" && value.isArray()) {
        QStringList names;
        for (const auto &entry : value.toArray()) {
            const auto name = entry.toString().trimmed();
            if (entry.isString() && !name.isEmpty())
                names.append(name);
        }
        m_settings.setDenylist(names);
    }
}

void CopilotPage::openSettings(const QString &section)
{
    const auto chosen = section == u"permissions" || section == u"shortcuts" ? section : QStringLiteral("copilot");
    if (m_calls.openPreferences)
        m_calls.openPreferences(chosen);
}

QJsonObject CopilotPage::state() const
{
    QJsonObject rows;
    for (const auto &info : allToggles()) {
        const auto row = m_settings.state(info.toggle);
        rows.insert(info.key,
            QJsonObject { { QStringLiteral("value"), row.value }, { QStringLiteral("locked"), row.locked },
                { QStringLiteral("blockedBy"), orNull(row.blockedBy) },
                { QStringLiteral("missingPermission"),
                    row.missingPermission ? QJsonValue(copilot_names::name(*row.missingPermission)) : QJsonValue() } });
    }
    QJsonObject permissions;
    for (const auto permission : copilot_names::allPermissions)
        permissions.insert(copilot_names::name(permission), m_settings.granted(permission));
    return {
        { QStringLiteral("available"), true },
        { QStringLiteral("enabled"), m_settings.raw(CopilotToggle::Enabled) },
        { QStringLiteral("phase"), phaseName(m_controller.phase()) },
        { QStringLiteral("problem"), orNull(m_controller.problem()) },
        { QStringLiteral("overlay"), m_calls.overlayShown && m_calls.overlayShown() },
        { QStringLiteral("model"), m_controller.model() },
        { QStringLiteral("mode"), copilot_names::name(m_settings.mode()) },
        { QStringLiteral("level"), copilot_names::name(m_settings.level()) },
        { QStringLiteral("theme"), copilot_names::name(m_settings.theme()) },
        { QStringLiteral("opacity"), m_settings.opacity() },
        { QStringLiteral("denylist"), QJsonArray::fromStringList(m_settings.denylist()) },
        { QStringLiteral("rows"), rows },
        { QStringLiteral("permissions"), permissions },
    };
}

void CopilotPage::push()
{
    const auto current = state();
    const auto text = QJsonDocument(current).toJson(QJsonDocument::Compact);
    if (text == m_lastPushed)
        return;
    m_lastPushed = text;
    if (m_calls.pushState)
        m_calls.pushState(current);
}
