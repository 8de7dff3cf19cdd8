#pragma once

#include "config/preferences_store.h"
#include "copilot/copilot_controller.h"
#include "copilot/copilot_settings.h"
#include "copilot/method_channel_capture.h"
#include "dev_server.h"
#include "live_gateway.h"
#include "meeting_api.h"
#include "platform/fakes/fake_capture_channel.h"
#include "support/test_env.h"
#include "support/wait.h"

#include <QCoroTimer>

// A Copilot controller wired to the fake capture and to devplatform's live gateway and
// meeting API, run in this process on loopback, with every wait shortened.
struct CopilotWorld {
    static constexpr const char *kToken = "copilot-test-key";

    TempHome home;
    PreferencesStore store { home.preferencesPath() };
    CopilotSettings settings { store, CopilotSettings::commonDenylist() };
    FakeCaptureChannel channel;
    MethodChannelCapture capture { &channel };
    DevServer server { QStringLiteral("gateway ") };
    MeetingApi meetings { server, QString::fromUtf8(kToken) };
    LiveGateway gateway { server, QString::fromUtf8(kToken) };
    quint16 port = server.listenOnLoopback(0);
    int credentialDelayMs = 0;
    int credentialRequests = 0;
    CopilotController controller { capture,
        [this]() -> QCoro::Task<std::optional<CopilotCredentials>> {
            ++credentialRequests;
            if (credentialDelayMs > 0) {
                QTimer timer;
                timer.start(credentialDelayMs);
                co_await timer;
            }
            co_return CopilotCredentials { QStringLiteral("ws://127.0.0.1:%1/ws").arg(port), QString::fromUtf8(kToken),
                QStringLiteral("org-7") };
        },
        settings };

    // Without `readPermissions` the controller only listens, as at start-up before the
    // first page has loaded.
    explicit CopilotWorld(bool readPermissions = true)
    {
        QObject::connect(&gateway, &LiveGateway::refusingChanged, &gateway,
            [this](bool refusing) { meetings.setOffline(refusing); });
        settings.set(CopilotToggle::Enabled, true);
        settings.set(CopilotToggle::Screen, true);
        controller.setTimings({ 100, 100, 150, 1500 });
        if (readPermissions)
            controller.init();
        else
            controller.listen();
    }

    bool phaseIs(CopilotPhase phase, int timeoutMs = 8000)
    {
        return waitUntil([&] { return controller.phase() == phase; }, timeoutMs);
    }
    bool startLive()
    {
        controller.start();
        return phaseIs(CopilotPhase::Live) && waitUntil([&] { return !controller.model().isEmpty(); });
    }
    const LiveGateway::Session &session(int index) const { return *gateway.sessions().at(index); }
    // The client messages of one kind the gateway received, over every connection.
    QList<QJsonObject> received(const QString &type) const
    {
        return gateway.receivedOfType(type);
    }
    QStringList savedIds() const
    {
        QStringList ids;
        for (const auto &segment : meetings.meetings().value(0).segments)
            ids.append(segment.toObject().value(u"id").toString());
        return ids;
    }
    QStringList heldIds() const
    {
        QStringList ids;
        for (const auto &line : controller.transcript().held())
            ids.append(line.id);
        return ids;
    }
};
