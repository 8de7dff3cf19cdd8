#include "app_shell/page_host.h"

#include "app_shell/bridge_script.h"
#include "app_shell/page_scripts.h"
#include "app_shell/page_token.h"
#include "app_shell/script_runner.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QWebEnginePage>

#include <chrono>

// One question asked of the page; owned by the asking coroutine, found by its id.
class PendingPageAnswer final : public QObject {
    Q_OBJECT

public:
    std::optional<EnvironmentScope> scope;
    std::optional<CopilotCredentials> credentials;
    bool completed = false;

    void complete()
    {
        completed = true;
        Q_EMIT answered();
    }

Q_SIGNALS:
    void answered();
};

namespace {
constexpr qint64 kSignedInTrustMs = 10 * 60 * 1000;
constexpr auto kTextReplyKept = std::chrono::seconds(5);

QCoro::Task<bool> waitForAnswer(PendingPageAnswer *pending, int timeoutMs)
{
    if (pending->completed)
        co_return true;
    const auto answered = co_await qCoro(pending, &PendingPageAnswer::answered, std::chrono::milliseconds(timeoutMs));
    co_return answered.has_value();
}
} // namespace

PageHost::PageHost(QWebEnginePage *page, AppConfig config, bool isDesktop, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_config(std::move(config))
    , m_policy(m_config.webOrigin)
    , m_isDesktop(isDesktop)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    m_textReplyRelease.setSingleShot(true);
    m_textReplyRelease.setInterval(kTextReplyKept);
    connect(&m_textReplyRelease, &QTimer::timeout, this, [this] { m_textReply = QString(); });
}

PageHost::~PageHost() = default;

void PageHost::pageStarted()
{
    m_computerPage.reset();
    m_signedIn.reset();
}

void PageHost::injectBridge(const QUrl &url)
{
    if (m_isDesktop && m_policy.isAppOrigin(url)) {
        if (!m_computerPage)
            m_computerPage = newPageToken();
    } else {
        m_computerPage.reset();
    }
    BridgeValues values;
    values.isDesktop = m_isDesktop;
    values.version = m_config.version;
    values.pageToken = m_computerPage;
    values.webOrigin = m_config.webOriginText();
    values.copilotState = m_copilotState;
    runScript(bridgeScript(values));
}

void PageHost::runScript(const QString &script)
{
    if (m_page)
        m_page->runJavaScript(script);
}

QCoro::Task<bool> PageHost::ownsComputerPage(QString page)
{
    if (!m_computerPage || *m_computerPage != page)
        co_return false;
    QPointer self(this);
    const auto url = co_await currentPageUrl(m_page);
    if (!self || !m_computerPage || *m_computerPage != page)
        co_return false;
    co_return m_policy.isAppOrigin(url);
}

QCoro::Task<bool> PageHost::signedInAs(QString page, QString scope)
{
    if (m_signedIn && m_signedIn->page == page && m_signedIn->scope == scope
        && m_clock() - m_signedIn->at < kSignedInTrustMs)
        co_return co_await ownsComputerPage(page);
    QPointer self(this);
    const auto current = co_await loadEnvironment(false);
    if (!self || !current)
        co_return false;
    if (current->scope != scope) {
        m_signedIn.reset();
        co_return false;
    }
    m_signedIn = SignedIn { m_clock(), page, scope };
    co_return true;
}

std::optional<QString> PageHost::confirmedScope() const
{
    // A confirmation belongs to the document that gave it, however old it is.
    if (!m_signedIn || !m_computerPage || m_signedIn->page != *m_computerPage)
        return std::nullopt;
    return m_signedIn->scope;
}

QCoro::Task<> PageHost::replyToComputer(QString page, QString id, QJsonObject result, QString function)
{
    QPointer self(this);
    if (!co_await ownsComputerPage(page) || !self)
        co_return;
    runScript(PageScripts::reply(m_config.webOriginText(), function, page, id, result));
}

QCoro::Task<> PageHost::replyWithText(
    QString page, QString id, QJsonObject result, QString textKey, QStringList text, QString function)
{
    QPointer self(this);
    if (!co_await ownsComputerPage(page) || !self)
        co_return;
    PageScripts::writeReply(m_textReply, m_config.webOriginText(), function, page, id, result, textKey, text);
    runScript(m_textReply);
    m_textReplyRelease.start();
}

QCoro::Task<> PageHost::dispatchAssistantEvent(QString name, QJsonObject detail)
{
    if (!m_computerPage)
        co_return;
    QPointer self(this);
    if (!co_await ownsComputerPage(*m_computerPage) || !self)
        co_return;
    runScript(PageScripts::pageEvent(m_config.webOriginText(), name, detail));
}

void PageHost::pushCopilotState(const QJsonObject &state)
{
    m_copilotState = state;
    runScript(PageScripts::copilotState(m_config.webOriginText(), state));
}

void PageHost::voice(bool pressed)
{
    runScript(PageScripts::voiceEvent(m_config.webOriginText(), pressed));
}

void PageHost::openAssistant()
{
    dispatchAssistantEvent(QStringLiteral("olva:assistant-open"), {});
}

QCoro::Task<std::optional<EnvironmentScope>> PageHost::loadEnvironment(bool includePeople, int timeoutMs)
{
    if (!m_computerPage)
        co_return std::nullopt;
    QPointer self(this);
    const QString page = *m_computerPage;
    if (!co_await ownsComputerPage(page) || !self)
        co_return std::nullopt;
    const auto id = newPageToken();
    PendingPageAnswer pending;
    m_scopeRequests.insert(id, &pending);
    runScript(PageScripts::environmentScopeRequest(id, includePeople));
    const bool answered = co_await waitForAnswer(&pending, timeoutMs);
    if (!self)
        co_return std::nullopt;
    m_scopeRequests.remove(id);
    if (!answered || !pending.scope || !co_await ownsComputerPage(page) || !self)
        co_return std::nullopt;
    co_return pending.scope;
}

QCoro::Task<std::optional<CopilotCredentials>> PageHost::requestCopilotCredentials(int timeoutMs)
{
    if (!m_computerPage)
        co_return std::nullopt;
    QPointer self(this);
    const auto id = newPageToken();
    PendingPageAnswer pending;
    m_credentialRequests.insert(id, &pending);
    runScript(PageScripts::credentialsRequest(id));
    const bool answered = co_await waitForAnswer(&pending, timeoutMs);
    if (!self)
        co_return std::nullopt;
    m_credentialRequests.remove(id);
    co_return answered ? pending.credentials : std::nullopt;
}

bool PageHost::hasPendingScopeRequest(const QString &id) const
{
    const auto pending = m_scopeRequests.value(id);
    return pending && !pending->completed;
}

bool PageHost::hasPendingCredentialsRequest(const QString &id) const
{
    const auto pending = m_credentialRequests.value(id);
    return pending && !pending->completed;
}

void PageHost::completeScopeRequest(const QString &id, std::optional<EnvironmentScope> answer)
{
    auto pending = m_scopeRequests.value(id);
    if (!pending || pending->completed)
        return;
    pending->scope = std::move(answer);
    pending->complete();
}

void PageHost::completeCredentialsRequest(const QString &id, std::optional<CopilotCredentials> answer)
{
    auto pending = m_credentialRequests.take(id);
    if (!pending || pending->completed)
        return;
    pending->credentials = std::move(answer);
    pending->complete();
}

#include "page_host.moc"
