#pragma once

#include "copilot/overlay/copilot_overlay_app.h"
#include "platform/overlay_window_flags.h"
#include "support/wait.h"
#include "window_channel/window_channel.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QUuid>

#include <memory>

// Records every "apply" the overlay makes.
class RecordingWindowFlags final : public OverlayWindowFlags {
public:
    explicit RecordingWindowFlags(QList<QJsonObject> &applied)
        : m_applied(applied)
    {
    }
    Result<QJsonObject> apply(QWidget &, const QJsonObject &flags) override
    {
        m_applied.append(flags);
        return flags;
    }

private:
    QList<QJsonObject> &m_applied;
};

// The overlay window on a channel of its own, with the host's end recording actions.
struct OverlayRig {
    static constexpr qint64 kNow = 1'700'000'000'000;

    QString name = QStringLiteral("test/overlay-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    WindowChannel host { name, WindowChannel::Side::Host };
    QList<QJsonObject> actions;
    QList<QJsonObject> applied;
    bool ready = false;
    std::unique_ptr<CopilotOverlayApp> app;

    OverlayRig()
    {
        host.setHandler([this](const QString &method, const QJsonValue &argument) {
            if (method == u"ready")
                ready = true;
            else if (method == u"action")
                actions.append(argument.toObject());
            return QJsonValue();
        });
        app = std::make_unique<CopilotOverlayApp>(name, std::make_unique<RecordingWindowFlags>(applied));
        app->setClock([] { return kNow; });
        waitUntil([&] { return ready; });
    }

    static QJsonObject json(const char *text) { return QJsonDocument::fromJson(text).object(); }

    // A state in the host's shape; `extra` entries replace the defaults.
    static QJsonObject state(const QJsonObject &extra = {}, const QJsonObject &settings = {})
    {
        QJsonObject base = json(R"({"phase": "ready", "captured": {"mic": false, "system": false, "screen": false},
            "problem": null, "stt": "idle", "app": "", "serverMode": "", "startedAt": null, "meeting": null,
            "lastSaved": null, "model": "", "liveMeeting": null, "thinking": null, "cards": [], "transcript": [],
            "partial": null})");
        QJsonObject set = json(R"({"enabled": true, "keepPill": true, "mic": true, "systemAudio": true, "screen": true,
            "proactive": true, "liveTranscript": false, "hideFromShare": false, "presentationMode": false,
            "clickThrough": false, "alwaysOnTop": true, "mode": "auto", "proactiveLevel": "balanced", "theme": "dark",
            "opacity": 0.85, "micOn": true, "systemAudioOn": true, "screenOn": true, "micPermitted": true,
            "screenPermitted": true, "screenAllowed": true, "hideAllowed": true})");
        for (auto it = settings.begin(); it != settings.end(); ++it)
            set.insert(it.key(), it.value());
        base.insert(QStringLiteral("settings"), set);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            base.insert(it.key(), it.value());
        return base;
    }

    void push(const QJsonObject &state) { app->receiveState(state); }
    template<typename T = QWidget> T *find(const QString &objectName) const { return app->findChild<T *>(objectName); }
    // A click on a widget (a tap, for widgets that are not buttons).
    static void click(QWidget *widget)
    {
        const QPointF at = QRectF(widget->rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, {}, {});
        QCoreApplication::sendEvent(widget, &release);
    }
    // The actions sent from now until the event loop has carried them.
    QList<QJsonObject> sentBy(const std::function<void()> &gesture)
    {
        actions.clear();
        gesture();
        waitUntil([] { return false; }, 50);
        return actions;
    }
};
