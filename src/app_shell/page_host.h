#pragma once

#include "app_shell/web_message.h"
#include "computer/computer_page.h"
#include "config/app_config.h"
#include "policy/navigation_policy.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class QWebEnginePage;
class PendingPageAnswer;

// Everything native code says to the hosted page and asks of it: the page token of the
// current web-app document, the bridge injected on each finished load, replies,
// events, and the two questions native code asks the page (scope, credentials).
class PageHost final : public QObject, public ComputerPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageHost)

public:
    using Clock = std::function<qint64()>; // milliseconds since the epoch

    PageHost(QWebEnginePage *page, AppConfig config, bool isDesktop, QObject *parent = nullptr);
    ~PageHost() override;

    std::optional<QString> currentPage() const override { return m_computerPage; }
    QCoro::Task<bool> ownsComputerPage(QString page) override;
    QCoro::Task<bool> signedInAs(QString page, QString scope) override;
    std::optional<QString> confirmedScope() const override;
    QCoro::Task<> replyToComputer(QString page, QString id, QJsonObject result, QString function) override;
    QCoro::Task<> replyWithText(
        QString page, QString id, QJsonObject result, QString textKey, QStringList text, QString function) override;
    QCoro::Task<> dispatchAssistantEvent(QString name, QJsonObject detail) override;

    // A new load started: the document that owned the token is going away.
    void pageStarted();
    // A load finished (perhaps inside the same document): keep or make the token for an
    // app-origin document and (re)build window.olvaDesktop.
    void injectBridge(const QUrl &url);

    void voice(bool pressed);
    void openAssistant();
    void setCopilotState(const QJsonObject &state) { m_copilotState = state; }
    // Keeps the state for the next bridge and hands it to the current page.
    void pushCopilotState(const QJsonObject &state);

    // Native-to-page questions; nothing on time-out, error or a page that changed.
    QCoro::Task<std::optional<EnvironmentScope>> loadEnvironment(bool includePeople, int timeoutMs = 9000);
    QCoro::Task<std::optional<CopilotCredentials>> requestCopilotCredentials(int timeoutMs = 8000);
    bool hasPendingScopeRequest(const QString &id) const;
    bool hasPendingCredentialsRequest(const QString &id) const;
    void completeScopeRequest(const QString &id, std::optional<EnvironmentScope> answer);
    void completeCredentialsRequest(const QString &id, std::optional<CopilotCredentials> answer);

    void setClockForTests(Clock clock) { m_clock = std::move(clock); }

private:
    void runScript(const QString &script);

    QPointer<QWebEnginePage> m_page;
    AppConfig m_config;
    NavigationPolicy m_policy;
    bool m_isDesktop;
    std::optional<QString> m_computerPage;
    QJsonObject m_copilotState;
    // Terminal output comes in bursts of megabytes: the room of its last reply script is
    // kept for the next one while they come, then let go.
    QString m_textReply;
    QTimer m_textReplyRelease;
    QHash<QString, QPointer<PendingPageAnswer>> m_scopeRequests;
    QHash<QString, QPointer<PendingPageAnswer>> m_credentialRequests;
    struct SignedIn {
        qint64 at = 0;
        QString page;
        QString scope;
    };
    std::optional<SignedIn> m_signedIn;
    Clock m_clock;
};
