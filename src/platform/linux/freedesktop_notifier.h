#pragma once

#include "platform/notifier.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>

class NotificationsInterface;

// Notifications through org.freedesktop.Notifications on the session bus; a click
// (the "default" action) runs the notification's action. Without a notification
// service every notification is silently dropped.
class FreedesktopNotifier final : public Notifier {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FreedesktopNotifier)

public:
    explicit FreedesktopNotifier(QObject *parent = nullptr);
    ~FreedesktopNotifier() override;

    bool initialize(const QString &appName) override;
    void show(const QString &title, const QString &body, std::function<void()> onClick) override;

private:
    QCoro::Task<> post(QString title, QString body, std::function<void()> onClick);
    QCoro::Task<bool> bodyTakesMarkup();
    void onActionInvoked(uint id, const QString &actionKey);

    QString m_appName;
    QPointer<NotificationsInterface> m_service;
    std::optional<bool> m_bodyMarkup;
    QHash<uint, std::function<void()>> m_onClick;
};
