#pragma once

#include "computer/desktop_command.h"
#include "computer/worker_mode.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class AgentTerminals;
class AssistantRuns;
class CommandReview;
class CompanionReviews;
class ComputerPage;
class ComputerSettings;
class LiveShell;
class ReviewPresenter;

// The gate every desktop request of a digital person passes: identifies the person,
// checks the switch, folder, mode, account and page, runs the command and answers
// the page exactly once ("receiveTerminal" with "content" or "error"), or not at all
// when the page is gone.
class DesktopRequests final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopRequests)

public:
    static constexpr int kMaxRequestsPerPage = 100;

    // `settings` may be null: a host without computer settings ignores every request.
    DesktopRequests(ComputerPage &page, ComputerSettings *settings, AgentTerminals &terminals, LiveShell &live,
                    QObject *parent = nullptr);
    ~DesktopRequests() override;

    // One "terminal" or "voice-terminal" message that passed the dispatcher's checks.
    QCoro::Task<> runTerminal(QString page, QString id, QString worker, QString scope, QString command,
                              QString reason);
    // "cancel-voice-terminal": the request keeps its one answer, which says so.
    void cancel(const QString &id);
    // A new document starts loading: its requests are counted afresh.
    void pageStarted();
    // The web host is going away.
    void cancelAll();
    // Set while the user changes a mode, folder or worktree; requests are refused meanwhile.
    void setDesktopChanging(bool changing) { m_desktopChanging = changing; }
    bool desktopChanging() const { return m_desktopChanging; }
    // A request is registered from its checks to its answer.
    bool hasRequests() const { return !m_voiceCancels.isEmpty(); }
    // The persons' assistant runs and the user's tools they use.
    AssistantRuns &assistants() const { return *m_assistants; }

    // Where reviews are shown; without one, a request that needs review is declined.
    void setReviewPresenter(ReviewPresenter *presenter) { m_presenter = presenter; }
    // The companion window, once it can show reviews too.
    void setCompanionReviews(CompanionReviews *companion) { m_companion = companion; }
    void setReviewExpiry(std::chrono::milliseconds expiry) { m_reviewExpiry = expiry; }
    // The companion window's answer for request `id`, shown for the person `personId`.
    void decideCompanionReview(const QString &personId, const QString &id, bool allow);
    // A review waits for the user's answer.
    bool reviewPending() const;

private:
    struct Request;
    using RequestPtr = std::shared_ptr<Request>;

    // Nothing when the request may go on; an empty text when it is dropped silently.
    std::optional<QString> admit(const QString &id, const QString &key, const QString &worker);
    // Reads the person's mode and directory into the request and parses the command.
    Result<DesktopCommand> check(Request &request, const QString &command) const;
    // The answer to send, or nothing when the page is gone.
    QCoro::Task<std::optional<QJsonObject>> perform(RequestPtr request, DesktopCommand command);
    QCoro::Task<bool> confirmed(RequestPtr request);
    // Shows the review and waits for the answer; false when declined, cancelled or expired.
    QCoro::Task<bool> reviewed(RequestPtr request);
    void showOnCompanion(const Request &request);
    void clearCompanionReview(const QString &id);
    std::optional<QString> refusalBeforeRun(const Request &request) const;
    // One runner per kind of command.
    QCoro::Task<Result<QString>> execute(RequestPtr request, DesktopCommand command);
    QCoro::Task<Result<QString>> runStep(RequestPtr request, TerminalStep step);
    QCoro::Task<Result<QString>> runFolderOperation(RequestPtr request, FolderOperation operation);
    Result<QString> probe(const Request &request, const QString &echo) const;
    QCoro::Task<Result<QString>> runAssistant(RequestPtr request, AiToolRequest assistant);
    Result<QString> openBrowser(const Request &request, const QUrl &website);
    bool stillAllowed(const Request &request) const;
    void onAccessChanged();
    // Marks it cancelled and calls its cancel action, once.
    void cancelRequest(Request &request);
    void finish(const RequestPtr &request);

    ComputerPage &m_page;
    QPointer<ComputerSettings> m_settings;
    AgentTerminals &m_terminals;
    LiveShell &m_live;
    AssistantRuns *m_assistants;
    QSet<QString> m_seen;
    QMultiHash<QString, RequestPtr> m_voiceCancels;
    bool m_desktopChanging = false;
    ReviewPresenter *m_presenter = nullptr;
    CompanionReviews *m_companion = nullptr;
    std::chrono::milliseconds m_reviewExpiry;
    std::shared_ptr<CommandReview> m_pendingReview;
    struct CompanionReview {
        QString id;
        QString personId;
    };
    std::optional<CompanionReview> m_companionReview;
};
