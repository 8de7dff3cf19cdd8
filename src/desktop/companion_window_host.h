#pragma once

#include "config/result.h"
#include "window_channel/secondary_window.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QObject>

#include <functional>

// The main window's hold on the companion window: made on the first call that needs
// it, hidden, then spoken to over the "/companion-window" channel.
class CompanionWindowHost final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompanionWindowHost)

public:
    // "personAction" and "choosePerson" from the window.
    using EventHandler = std::function<void(const QString &method, const QJsonValue &argument)>;

    static QString channelName();

    CompanionWindowHost(SecondaryWindow::Factory factory, EventHandler onEvent, QObject *parent = nullptr);

    // The window's answer, false when it gave none. "floatingPet" false before any window
    // exists creates none. A failure forgets the window; the next call makes a new one.
    QCoro::Task<Result<bool>> call(QString method, QJsonValue argument = {});

    SecondaryWindow &window() { return m_window; }

private:
    SecondaryWindow m_window;
    EventHandler m_onEvent;
};
