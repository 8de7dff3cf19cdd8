#pragma once

#include "app_shell/web_message.h"
#include "copilot/copilot_enums.h"
#include "copilot/copilot_toggle.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>

#include <functional>

class CopilotController;
class CopilotSettings;

// The hosted page's side of Copilot: "copilot" messages from the page (and the
// application menu), and the Copilot state pushed into the bridge whenever it changes.
class CopilotPage final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CopilotPage)

public:
    // What the page side asks of the window around it; an unset call does nothing.
    struct Calls final {
        // Sets window.olvaDesktop.copilot.state and raises "olva:copilot-state".
        std::function<void(const QJsonObject &state)> pushState;
        // Brings the window forward and loads "/preferences?section=" + section.
        std::function<void(const QString &section)> openPreferences;
        std::function<void()> showOverlay;
        std::function<void()> toggleOverlay;
        std::function<bool()> overlayShown;
    };

    CopilotPage(CopilotSettings &settings, CopilotController &controller, Calls calls, QObject *parent = nullptr);

    // The page's "copilot" message; every action ends with a state push.
    QCoro::Task<> onMessage(CopilotMessage message);
    QCoro::Task<> act(QString action, std::optional<QString> key, std::optional<QString> name,
        std::optional<QString> section, QJsonValue value);
    // "permissions" and "shortcuts" stay; every other section is "copilot".
    void openSettings(const QString &section);
    QJsonObject state() const;
    // Pushes the state unless it is the one pushed last.
    void push();

private:
    QCoro::Task<> setValue(QString key, QJsonValue value);
    QCoro::Task<> setToggle(CopilotToggle toggle, bool on);
    void turnOn();

    CopilotSettings &m_settings;
    CopilotController &m_controller;
    Calls m_calls;
    QByteArray m_lastPushed;
};
