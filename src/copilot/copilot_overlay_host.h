#pragma once

#include "copilot/copilot_enums.h"
#include "window_channel/secondary_window.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class CopilotController;
class CopilotSettings;

// The main window's side of the Copilot overlay: creates the overlay window on first
// need, shows and hides it, keeps it supplied with the whole Copilot state (a burst of
// changes becomes one push per 40 ms) and carries out the actions taken in it.
class CopilotOverlayHost final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CopilotOverlayHost)

public:
    static constexpr int kPushIntervalMs = 40;

    // What the host asks of the main window; an unset call does nothing.
    struct Calls final {
        std::function<void(const QString &section)> openPreferences;
        std::function<void(CopilotPermission permission)> requestPermission;
        std::function<void(const QString &meetingId)> openMeeting;
    };

    CopilotOverlayHost(CopilotController &controller, CopilotSettings &settings, Calls calls,
        SecondaryWindow::Factory factory, QObject *parent = nullptr);
    ~CopilotOverlayHost() override;

    QCoro::Task<> show();
    void hide();
    QCoro::Task<> toggle();
    // Shows the overlay while Copilot is on and a session runs or the pill is kept.
    void sync();
    bool isShown() const { return m_shown; }

    SecondaryWindow &window() { return m_window; }
    // A user action from the overlay, as its "action" call carries it.
    void act(const QJsonValue &argument);

Q_SIGNALS:
    void shownChanged(bool shown);

private:
    QJsonValue onCall(const QString &method, const QJsonValue &argument);
    void schedulePush();
    void push();
    void setShown(bool shown);
    void actToggle(const QJsonObject &action);

    CopilotController &m_controller;
    CopilotSettings &m_settings;
    Calls m_calls;
    SecondaryWindow m_window;
    QTimer m_pushTimer;
    bool m_started = false; // a creation was started once
    bool m_shown = false;
    bool m_showing = false;
    quint64 m_hides = 0; // hides so far: a show that waited through one gives way
};
