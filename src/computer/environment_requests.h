#pragma once

#include "app_shell/web_message.h"
#include "computer/worker_mode.h"
#include "computer/workspace_environment.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <optional>

class AssistantRuns;
class ComputerPage;
class ComputerSettings;
class DesktopRequests;
class EnvironmentPrompts;

// The page's Environment panel for one digital person: changes its mode, folder or
// worktree, each only after the user confirmed it in a dialog, or opens its folder in a
// terminal, the file manager, an editor or its own browser. Every message gets one
// "receiveEnvironment" answer with the person's environment as it stands afterwards.
// While a change is being confirmed and made, desktop requests are refused, and no
// change starts while a desktop request is registered.
class EnvironmentRequests final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EnvironmentRequests)

public:
    // `settings` may be null: a host without computer settings ignores every message.
    EnvironmentRequests(ComputerPage &page, ComputerSettings *settings, DesktopRequests &requests,
        EnvironmentLoader load, QObject *parent = nullptr);
    ~EnvironmentRequests() override;

    // Where confirmations and the folder picker are shown; without one, nothing changes.
    void setPrompts(EnvironmentPrompts *prompts) { m_prompts = prompts; }
    // One "workspace-environment" message that passed the dispatcher's checks.
    QCoro::Task<> handle(WorkspaceEnvironmentMessage message);

private:
    struct Person;
    // Each action answers nothing when it went through or was silently abandoned, a
    // message when it failed or was refused.
    QCoro::Task<std::optional<QString>> changeMode(Person person, WorkerMode mode);
    QCoro::Task<std::optional<QString>> changeFolder(Person person, bool clear);
    QCoro::Task<std::optional<QString>> openFolder(Person person, bool terminal);
    QCoro::Task<std::optional<QString>> openEditor(Person person, QString address);
    QCoro::Task<std::optional<QString>> changeWorktree(Person person, QString address);
    QCoro::Task<std::optional<QString>> openBrowser(Person person, QString address);
    QCoro::Task<std::optional<QString>> act(Person person, WorkspaceEnvironmentMessage message);
    QCoro::Task<bool> confirm(QString title, QString text, QString confirmText);
    // The page still shows the account `scope` and still owns `page`.
    QCoro::Task<bool> sameAccount(QString page, QString scope);
    // The account, the granted folder and the switch are still as the user confirmed.
    QCoro::Task<bool> stillAsConfirmed(Person person, QString folder);
    bool busy() const;
    void setChanging(bool changing);
    QCoro::Task<QJsonObject> environment(Person person);

    ComputerPage &m_page;
    QPointer<ComputerSettings> m_settings;
    DesktopRequests &m_requests;
    EnvironmentLoader m_load;
    EnvironmentPrompts *m_prompts = nullptr;
};
