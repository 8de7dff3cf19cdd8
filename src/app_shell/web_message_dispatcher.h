#pragma once

#include "app_shell/web_message.h"

#include <QCoroTask>
#include <QObject>
#include <QQueue>

#include <functional>

class AppShell;

// Hands each checked page message to the feature that does the work. Nothing here
// waits: handlers are started and the dispatch returns, except that a terminal's
// keystrokes, resizes and interrupts run one after another in arrival order.
class WebMessageDispatcher final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebMessageDispatcher)

public:
    using ShellHandler = std::function<QCoro::Task<>(ShellMessage)>;
    using TerminalHandler = std::function<QCoro::Task<>(TerminalMessage)>;
    using CancelHandler = std::function<void(const QString &id)>;
    using CopilotHandler = std::function<void(const CopilotMessage &)>;
    using SystemSpecsHandler = std::function<QCoro::Task<>(SystemSpecsMessage)>;
    using TextFileHandler = std::function<QCoro::Task<>(ChooseTextFileMessage)>;
    using PersonPanelHandler = std::function<void(const PersonPanelMessage &)>;
    using PersonCompanionHandler = std::function<void(const PersonCompanionMessage &)>;
    using EnvironmentHandler = std::function<QCoro::Task<>(WorkspaceEnvironmentMessage)>;
    using ComputerSettingsHandler = std::function<QCoro::Task<>(ComputerSettingsMessage)>;

    WebMessageDispatcher(AppShell &app, QObject *parent = nullptr);

    void setShellHandler(ShellHandler handler) { m_shellHandler = std::move(handler); }
    void setTerminalHandlers(TerminalHandler run, CancelHandler cancel)
    {
        m_terminalHandler = std::move(run);
        m_cancelHandler = std::move(cancel);
    }
    void setCopilotHandler(CopilotHandler handler) { m_copilotHandler = std::move(handler); }
    void setChatDraftHandlers(SystemSpecsHandler specs, TextFileHandler textFile)
    {
        m_systemSpecsHandler = std::move(specs);
        m_textFileHandler = std::move(textFile);
    }
    void setCompanionHandlers(PersonPanelHandler panel, PersonCompanionHandler companion)
    {
        m_personPanelHandler = std::move(panel);
        m_personCompanionHandler = std::move(companion);
    }
    void setEnvironmentHandlers(EnvironmentHandler environment, ComputerSettingsHandler computerSettings)
    {
        m_environmentHandler = std::move(environment);
        m_computerSettingsHandler = std::move(computerSettings);
    }
    void onWebMessage(const QString &text);

private:
    void handle(const ShellMessage &message);
    void handle(const NotifyMessage &message);
    void handle(const TerminalMessage &message);
    void handle(const CancelVoiceTerminalMessage &message);
    void handle(const EnvironmentScopeAnswer &message);
    void handle(const CopilotCredentialsAnswer &message);
    void handle(const CopilotMessage &message);
    void handle(const SystemSpecsMessage &message);
    void handle(const ChooseTextFileMessage &message);
    void handle(const PersonPanelMessage &message);
    void handle(const PersonCompanionMessage &message);
    void handle(const WorkspaceEnvironmentMessage &message);
    void handle(const ComputerSettingsMessage &message);
    template<typename Message>
    void handle(const Message &) {}  // kinds whose features have not landed: dropped
    QCoro::Task<> drainShellQueue();

    AppShell &m_app;
    ShellHandler m_shellHandler;
    TerminalHandler m_terminalHandler;
    CancelHandler m_cancelHandler;
    CopilotHandler m_copilotHandler;
    SystemSpecsHandler m_systemSpecsHandler;
    TextFileHandler m_textFileHandler;
    PersonPanelHandler m_personPanelHandler;
    PersonCompanionHandler m_personCompanionHandler;
    EnvironmentHandler m_environmentHandler;
    ComputerSettingsHandler m_computerSettingsHandler;
    QQueue<ShellMessage> m_shellQueue;
    bool m_draining = false;
};
