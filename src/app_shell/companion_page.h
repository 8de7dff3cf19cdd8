#pragma once

#include "app_shell/web_message.h"
#include "computer/companion_reviews.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class CompanionShell;
class ComputerPage;
class DesktopRequests;

// The hosted page's side of the companion: the page's "person-companion" and
// "person-panel" messages, the companion's actions turned into page events, and the
// desktop change of the shown person that waits for the user in the companion too.
class CompanionPage final : public QObject, public CompanionReviews {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompanionPage)

public:
    static constexpr int kMaxMessages = 100;
    static constexpr int kMaxLooks = 44;

    // `navigate` loads a web app path in the main window; `requests` decides the reviews.
    CompanionPage(ComputerPage &page, CompanionShell &shell, DesktopRequests *requests,
        std::function<void(const QString &path)> navigate, QObject *parent = nullptr);

    QCoro::Task<> updateCompanion(PersonCompanionMessage message);
    QCoro::Task<> renderPersonPanel(PersonPanelMessage message);
    // The panel map the companion gets for `packet`, shown for `personId`.
    static QJsonObject panelFor(const QJsonObject &packet, const QString &personId);

    // The companion shows another person (none when empty) or workspace.
    void personChanged(const QString &scope, const std::optional<QString> &worker);
    void personAction(const QString &scope, const QString &worker, const QString &action, const QString &argument);

    std::optional<QString> companionPersonId() const override;
    void personReview(const QString &personId, const QString &requestId, const QString &text) override;

private:
    struct PendingReview {
        QString id;
        QString scope;
        QString personId;
    };
    bool isCurrent(const QString &scope, const QString &worker) const;

    ComputerPage &m_page;
    CompanionShell &m_shell;
    QPointer<DesktopRequests> m_requests;
    std::function<void(const QString &)> m_navigate;
    std::optional<PendingReview> m_review;
};
