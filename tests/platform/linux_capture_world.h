#pragma once

#include "computer/host_tools.h"
#include "config/preferences_store.h"
#include "copilot/copilot_controller.h"
#include "copilot/copilot_settings.h"
#include "copilot/method_channel_capture.h"
#include "dev_server.h"
#include "live_gateway.h"
#include "meeting_api.h"
#include "platform/linux/linux_capture_channel.h"
#include "support/test_env.h"
#include "support/wait.h"

#include <QJsonObject>

// A Copilot controller on the real Linux capture, talking to devplatform's live gateway
// and meeting API in this process on loopback.
struct LinuxCaptureWorld {
    static constexpr const char *kToken = "capture-test-key";

    TempHome home;
    PreferencesStore store { home.preferencesPath() };
    CopilotSettings settings { store, CopilotSettings::commonDenylist() };
    LinuxCaptureChannel channel { createHostTools() };
    MethodChannelCapture capture { &channel };
    DevServer server { QStringLiteral("gateway ") };
    MeetingApi meetings { server, QString::fromUtf8(kToken) };
    LiveGateway gateway { server, QString::fromUtf8(kToken) };
    quint16 port = server.listenOnLoopback(0);
    CopilotController controller { capture,
        [this]() -> QCoro::Task<std::optional<CopilotCredentials>> {
            co_return CopilotCredentials { QStringLiteral("ws://127.0.0.1:%1/ws").arg(port), QString::fromUtf8(kToken),
                QStringLiteral("org-7") };
        },
        settings };

    explicit LinuxCaptureWorld(bool screen)
    {
        settings.set(CopilotToggle::Enabled, true);
        settings.set(CopilotToggle::Screen, screen);
        controller.init();
    }

    bool startLive()
    {
        controller.start();
        return waitUntil([&] { return controller.phase() == CopilotPhase::Live; }, 10000);
    }
    const LiveGateway::Session &session() const { return *gateway.sessions().back(); }
    QList<QJsonObject> received(const QString &type) const
    {
        return gateway.receivedOfType(type);
    }
};
