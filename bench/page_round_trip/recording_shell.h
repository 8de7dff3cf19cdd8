#pragma once

#include "app_shell/web_message_dispatcher.h"
#include "support/bench_clock.h"

#include <QStringList>

class PageHost;

// Stands in for the live shell on the page-message path. For every action it makes the
// checks the live shell makes (the page is still the owned page and signed in to the
// same account), then answers "list" with an empty terminal list through "receiveShell",
// records the text of each "input", and records the terminal of each "close".
class RecordingShell final {
public:
    explicit RecordingShell(PageHost &pageHost) : m_pageHost(pageHost) {}

    WebMessageDispatcher::ShellHandler handler();

    const QStringList &inputs() const { return m_inputs; }
    qint64 lastInputAtNs() const { return m_lastInputAtNs; }
    const QStringList &closed() const { return m_closed; }
    int refused() const { return m_refused; }

private:
    QCoro::Task<> handle(ShellMessage message);

    PageHost &m_pageHost;
    QStringList m_inputs;
    qint64 m_lastInputAtNs = 0;
    QStringList m_closed;
    int m_refused = 0;
};
