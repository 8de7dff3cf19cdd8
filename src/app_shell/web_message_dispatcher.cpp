#include "app_shell/web_message_dispatcher.h"

#include "app_shell/app_shell.h"
#include "app_shell/shell_host.h"

#include <QPointer>
#include <QWebEnginePage>

namespace {
// A handler's failure is its own: whether it throws before its first wait or its
// coroutine fails later, it must never stop the messages after it nor reach Qt.
template<typename Handler, typename Message>
QCoro::Task<> runCaught(const Handler &handler, Message message)
{
    try {
        co_await handler(std::move(message));
    } catch (...) {
    }
}
} // namespace

WebMessageDispatcher::WebMessageDispatcher(AppShell &app, QObject *parent) : QObject(parent), m_app(app) {}

void WebMessageDispatcher::onWebMessage(const QString &text)
{
    auto &pageHost = m_app.pageHost();
    WebMessageContext context;
    context.pageToken = pageHost.currentPage();
    context.hasScopeRequest = [&pageHost](const QString &id) { return pageHost.hasPendingScopeRequest(id); };
    context.hasCredentialsRequest = [&pageHost](const QString &id) {
        return pageHost.hasPendingCredentialsRequest(id);
    };
    const auto &policy = m_app.policy();
    context.isInApp = [&policy](const QString &url) { return policy.isInApp(url); };
    std::visit([this](const auto &message) { handle(message); }, parseWebMessage(text, context));
}

void WebMessageDispatcher::handle(const ShellMessage &message)
{
    if (!m_shellHandler)
        return;
    if (!message.queued()) {
        runCaught(m_shellHandler, message);
        return;
    }
    m_shellQueue.enqueue(message);
    if (!m_draining)
        drainShellQueue();
}

QCoro::Task<> WebMessageDispatcher::drainShellQueue()
{
    QPointer self(this);
    m_draining = true;
    while (self && !m_shellQueue.isEmpty()) {
        auto message = m_shellQueue.dequeue();
        // Each handler bounds its own waits, so one stuck keystroke cannot hold the rest.
        co_await runCaught(m_shellHandler, std::move(message));
    }
    if (self)
        m_draining = false;
}

void WebMessageDispatcher::handle(const TerminalMessage &message)
{
    if (m_terminalHandler)
        runCaught(m_terminalHandler, message);
}

void WebMessageDispatcher::handle(const CancelVoiceTerminalMessage &message)
{
    if (m_cancelHandler)
        m_cancelHandler(message.id);
}

void WebMessageDispatcher::handle(const NotifyMessage &message)
{
    auto *shell = m_app.shellHost();
    if (!shell)
        return;
    std::function<void()> onClick;
    if (message.clickUrl) {
        QPointer<AppShell> app(&m_app);
        onClick = [app, url = QUrl(*message.clickUrl)] {
            if (app)
                app->webPage()->load(url);
        };
    }
    shell->notify(message.title, message.body, std::move(onClick));
}

void WebMessageDispatcher::handle(const EnvironmentScopeAnswer &message)
{
    m_app.pageHost().completeScopeRequest(message.id, message.scope);
}

void WebMessageDispatcher::handle(const CopilotMessage &message)
{
    if (m_copilotHandler)
        m_copilotHandler(message);
}

void WebMessageDispatcher::handle(const PersonPanelMessage &message)
{
    if (m_personPanelHandler)
        m_personPanelHandler(message);
}

void WebMessageDispatcher::handle(const PersonCompanionMessage &message)
{
    if (m_personCompanionHandler)
        m_personCompanionHandler(message);
}

void WebMessageDispatcher::handle(const WorkspaceEnvironmentMessage &message)
{
    if (m_environmentHandler)
        runCaught(m_environmentHandler, message);
}

void WebMessageDispatcher::handle(const ComputerSettingsMessage &message)
{
    if (m_computerSettingsHandler)
        runCaught(m_computerSettingsHandler, message);
}

void WebMessageDispatcher::handle(const CopilotCredentialsAnswer &message)
{
    m_app.pageHost().completeCredentialsRequest(message.id, message.credentials);
}

void WebMessageDispatcher::handle(const SystemSpecsMessage &message)
{
    if (m_systemSpecsHandler)
        runCaught(m_systemSpecsHandler, message);
}

void WebMessageDispatcher::handle(const ChooseTextFileMessage &message)
{
    if (m_textFileHandler)
        runCaught(m_textFileHandler, message);
}
