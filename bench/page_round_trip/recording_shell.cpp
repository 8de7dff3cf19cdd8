#include "page_round_trip/recording_shell.h"

#include "app_shell/page_host.h"

#include <QJsonArray>

WebMessageDispatcher::ShellHandler RecordingShell::handler()
{
    return [this](ShellMessage message) { return handle(std::move(message)); };
}

QCoro::Task<> RecordingShell::handle(ShellMessage message)
{
    if (!co_await m_pageHost.ownsComputerPage(message.page)
        || !co_await m_pageHost.signedInAs(message.page, message.scope)) {
        ++m_refused;
        co_return;
    }
    if (message.action == u"list") {
        const QJsonObject reply{{QStringLiteral("worker"), message.worker},
                                {QStringLiteral("event"), QStringLiteral("terminals")},
                                {QStringLiteral("terminals"), QJsonArray()}};
        co_await m_pageHost.replyToComputer(message.page, QStringLiteral("shell"), reply,
                                            QStringLiteral("receiveShell"));
    } else if (message.action == u"input") {
        m_inputs.append(message.text.value_or(QString()));
        m_lastInputAtNs = bench::nowNs();
    } else if (message.action == u"close") {
        m_closed.append(message.terminal);
    }
}
