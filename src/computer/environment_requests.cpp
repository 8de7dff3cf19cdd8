#include "computer/environment_requests.h"

#include "computer/assistant_runs.h"
#include "computer/computer_page.h"
#include "computer/computer_settings.h"
#include "computer/desktop_requests.h"
#include "computer/environment_prompts.h"
#include "computer/person_browser.h"
#include "computer/person_worktree.h"
#include "policy/navigation_policy.h"

#include <QJsonArray>

namespace {
const QString kReceive = QStringLiteral("receiveEnvironment");
const QString kNoPerson = QStringLiteral("Select a Digital Person in Team first.");
const QString kBusyMode = QStringLiteral("Finish the active desktop request before changing mode.");
const QString kBusyFolders = QStringLiteral("Finish the active desktop request before changing folders.");
const QString kBusyWorktree
    = QStringLiteral("Finish the active desktop request before changing where this person works.");
const QString kModeFailed = QStringLiteral("Could not change desktop mode.");
const QString kFolderFailed = QStringLiteral("Could not connect the folder. Check the active workspace and try again.");
const QString kChooseFolder = QStringLiteral("Choose a folder in the active workspace first.");
const QString kOpenFailed = QStringLiteral("Could not open the selected folder on this computer.");
const QString kEditorFailed = QStringLiteral("Could not open the editor on this computer.");
const QString kWorktreeFailed = QStringLiteral("Could not change the worktree on this computer.");
const QString kNoSlug = QStringLiteral("This person's name and id have no letters or digits to name a worktree after. "
                                       "Rename the person first.");
const QString kCheckWebsite = QStringLiteral("Check the website, selected person and computer access.");
const QString kBrowserFailed = QStringLiteral("Could not open the browser for this person.");

// Holds the intake's desktop-change flag while a change is being confirmed and made.
class ChangingFlag final {
public:
    explicit ChangingFlag(DesktopRequests &requests)
        : m_requests(&requests)
    {
        requests.setDesktopChanging(true);
    }
    ~ChangingFlag()
    {
        if (m_requests)
            m_requests->setDesktopChanging(false);
    }
    ChangingFlag(const ChangingFlag &) = delete;
    ChangingFlag &operator=(const ChangingFlag &) = delete;

private:
    QPointer<DesktopRequests> m_requests;
};

std::optional<QString> failure(const QString &message, const QString &fallback)
{
    return message.isEmpty() ? fallback : message;
}

QCoro::Task<std::optional<QString>> noFolder()
{
    co_return std::nullopt;
}

bool needsAccess(WorkerMode mode)
{
    return mode == WorkerMode::auto_ || mode == WorkerMode::edits;
}
} // namespace

struct EnvironmentRequests::Person {
    QString page;
    QString id;
    QString label;
    QString scope;
    QString personId;
    QString key;
    // The label without its " (id)" suffix.
    QString name;
};

EnvironmentRequests::EnvironmentRequests(
    ComputerPage &page, ComputerSettings *settings, DesktopRequests &requests, EnvironmentLoader load, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_settings(settings)
    , m_requests(requests)
    , m_load(std::move(load))
{
}

EnvironmentRequests::~EnvironmentRequests() = default;

QCoro::Task<> EnvironmentRequests::handle(WorkspaceEnvironmentMessage message)
{
    QPointer self(this);
    if (!m_settings)
        co_return;
    const bool owned = co_await m_page.ownsComputerPage(message.page);
    if (!self || !owned || !m_settings)
        co_return;
    const auto personId = ComputerSettings::workerId(message.worker);
    if (!personId) {
        const QJsonObject refused { { QStringLiteral("error"), kNoPerson } };
        co_await m_page.replyToComputer(message.page, message.id, refused, kReceive);
        co_return;
    }
    const auto suffix = QStringLiteral(" (%1)").arg(*personId);
    Person person { message.page, message.id, message.worker, message.scope, *personId,
        ComputerSettings::personKey(message.scope, *personId), message.worker.chopped(suffix.size()) };
    const auto error = co_await act(person, std::move(message));
    if (!self || !m_settings)
        co_return;
    auto reply = co_await environment(person);
    if (!self)
        co_return;
    if (error)
        reply.insert(QStringLiteral("error"), *error);
    co_await m_page.replyToComputer(person.page, person.id, reply, kReceive);
}

QCoro::Task<std::optional<QString>> EnvironmentRequests::act(Person person, WorkspaceEnvironmentMessage message)
{
    if (message.mode) {
        const auto mode = workerModeFromName(*message.mode);
        if (mode && *mode != m_settings->mode(person.scope, person.label))
            co_return co_await changeMode(std::move(person), *mode);
        if (mode)
            co_return std::nullopt;
    }
    if (message.choose || message.clear) {
        // "clear" wins when both are set.
        if (m_settings->enabled())
            co_return co_await changeFolder(std::move(person), message.clear);
        co_return std::nullopt;
    }
    // The shortcuts only run for a message that names no mode at all.
    if (message.mode || !message.open)
        co_return std::nullopt;
    const auto address = message.address.value_or(QString());
    const auto &open = *message.open;
    if (open == u"terminal" || open == u"files")
        co_return co_await openFolder(std::move(person), open == u"terminal");
    if (open == u"editor")
        co_return co_await openEditor(std::move(person), address);
    if (open == u"worktree")
        co_return co_await changeWorktree(std::move(person), address);
    if (open == u"browser")
        co_return co_await openBrowser(std::move(person), address);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> EnvironmentRequests::changeMode(Person person, WorkerMode mode)
{
    QPointer self(this);
    if (needsAccess(mode) && !m_settings->canUseComputer(person.key))
        co_return std::nullopt;
    if (busy())
        co_return kBusyMode;
    ChangingFlag changing(m_requests);
    const auto directory = m_settings->directory(person.key).value_or(QString());
    const bool owned = co_await m_page.ownsComputerPage(person.page);
    if (!self || !owned)
        co_return std::nullopt;
    const bool confirmed = co_await confirm(QStringLiteral("Change mode for ") + person.label + u'?',
        workerModeDescription(mode, directory), QStringLiteral("Change mode"));
    if (!self || !confirmed)
        co_return std::nullopt;
    const bool same = co_await sameAccount(person.page, person.scope);
    if (!self || !m_settings)
        co_return kModeFailed;
    if (!same || (needsAccess(mode) && !m_settings->canUseComputer(person.key)) || m_requests.hasRequests())
        co_return std::nullopt;
    m_settings->setMode(person.scope, person.label, mode);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> EnvironmentRequests::changeFolder(Person person, bool clear)
{
    QPointer self(this);
    if (busy())
        co_return kBusyFolders;
    ChangingFlag changing(m_requests);
    if (clear) {
        const bool confirmed = co_await confirm(QStringLiteral("Disconnect this folder?"),
            QStringLiteral("Remove folder access for ") + person.label + u'?', QStringLiteral("Disconnect folder"));
        if (!self || !confirmed)
            co_return std::nullopt;
        const bool same = co_await sameAccount(person.page, person.scope);
        if (!self || !m_settings)
            co_return kFolderFailed;
        if (same)
            m_settings->revokeFolder(person.key);
        co_return std::nullopt;
    }
    FolderPicker pick = [self](QString acceptText, QString initialDirectory) {
        if (!self || !self->m_prompts)
            return noFolder();
        return self->m_prompts->chooseFolder(std::move(acceptText), std::move(initialDirectory));
    };
    const auto chosen = co_await choosePersonFolder(m_settings, person.scope, person.personId, m_load, pick);
    if (!self)
        co_return std::nullopt;
    if (!chosen)
        co_return failure(chosen.error(), kFolderFailed);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> EnvironmentRequests::openFolder(Person person, bool terminal)
{
    QPointer self(this);
    const auto directory = m_settings->directory(person.key);
    const bool same = co_await sameAccount(person.page, person.scope);
    if (!self || !m_settings)
        co_return std::nullopt;
    if (!same || !directory || m_settings->directory(person.key) != directory
        || !m_settings->canUseComputer(person.key))
        co_return kChooseFolder;
    const auto opened = co_await openWorkspaceDirectory(m_requests.assistants().host(), *directory, terminal);
    if (!opened)
        co_return failure(opened.error(), kOpenFailed);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> EnvironmentRequests::openEditor(Person person, QString address)
{
    QPointer self(this);
    const bool same = co_await sameAccount(person.page, person.scope);
    if (!self || !m_settings)
        co_return std::nullopt;
    const auto directory = m_settings->directory(person.key);
    if (!same || !directory || !m_settings->canUseComputer(person.key))
        co_return kChooseFolder;
    const auto lines = address.split(u'\n');
    const auto editor = lines.value(0).trimmed();
    std::optional<QString> path;
    if (const auto second = lines.value(1).trimmed(); !second.isEmpty())
        path = second;
    const auto opened = co_await m_requests.assistants().editors().open(editor, *directory, path);
    if (!opened)
        co_return failure(opened.error(), kEditorFailed);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> EnvironmentRequests::changeWorktree(Person person, QString address)
{
    QPointer self(this);
    if (busy())
        co_return kBusyWorktree;
    ChangingFlag changing(m_requests);
    const bool same = co_await sameAccount(person.page, person.scope);
    if (!self || !m_settings)
        co_return std::nullopt;
    const auto folder = m_settings->folder(person.key);
    if (!same || !folder || !m_settings->enabled())
        co_return kChooseFolder;
    const auto own = m_settings->worktree(person.key);
    if (address == u"off") {
        if (!own)
            co_return std::nullopt;
        const bool confirmed
            = co_await confirm(QStringLiteral("Move ") + person.name + QStringLiteral(" back to the main folder?"),
                person.name + QStringLiteral(" will work directly in ") + *folder
                    + QStringLiteral(" again. Their worktree and its branch ") + own->branch
                    + QStringLiteral(" stay on disk, so nothing is lost."),
                QStringLiteral("Use main folder"));
        if (!self || !confirmed)
            co_return std::nullopt;
        const bool unchanged = co_await stillAsConfirmed(person, *folder);
        if (!self || !unchanged)
            co_return std::nullopt;
        m_settings->setWorktree(person.key, std::nullopt);
        co_return std::nullopt;
    }
    if (own)
        co_return std::nullopt;
    const auto slug = PersonWorktree::slug(person.name, person.personId);
    // An empty slug would hand the person the shared worktrees folder itself.
    if (slug.isEmpty())
        co_return kNoSlug;
    const bool confirmed = co_await confirm(
        QStringLiteral("Give ") + person.name + QStringLiteral(" their own worktree?"),
        QStringLiteral("Git adds a separate checkout of this repository for ") + person.name
            + QStringLiteral(" on the branch ") + PersonWorktree::branchFor(slug) + QStringLiteral(", inside ")
            + *folder + QStringLiteral("/.olva/worktrees. ") + person.name
            + QStringLiteral(" then reads, edits and runs commands there, so their changes stay apart from yours and "
                             "from other people's until you merge the branch."),
        QStringLiteral("Create worktree"));
    if (!self || !confirmed)
        co_return std::nullopt;
    const bool unchanged = co_await stillAsConfirmed(person, *folder);
    if (!self || !unchanged)
        co_return std::nullopt;
    const auto made = co_await PersonWorktree::create(*folder, slug);
    if (!self)
        co_return std::nullopt;
    if (!made)
        co_return failure(made.error(), kWorktreeFailed);
    // Git took its time: nothing is stored for a person whose folder or account changed.
    const bool stillUnchanged = co_await stillAsConfirmed(person, *folder);
    if (!self || !stillUnchanged)
        co_return std::nullopt;
    m_settings->setWorktree(person.key, *made);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> EnvironmentRequests::openBrowser(Person person, QString address)
{
    QPointer self(this);
    const auto website = NavigationPolicy::browserWebsite(address);
    const auto loaded = co_await m_load(true);
    if (!self || !m_settings)
        co_return std::nullopt;
    const bool valid = website && m_settings->enabled() && loaded && loaded->scope == person.scope
        && loaded->people.contains(person.personId);
    if (!valid)
        co_return kCheckWebsite;
    const bool owned = co_await m_page.ownsComputerPage(person.page);
    if (!self || !m_settings)
        co_return std::nullopt;
    if (!owned)
        co_return kCheckWebsite;
    const auto opened = openPersonBrowser(m_requests.assistants().host(), person.key, website->toString());
    if (!opened)
        co_return failure(opened.error(), kBrowserFailed);
    co_return std::nullopt;
}

QCoro::Task<bool> EnvironmentRequests::confirm(QString title, QString text, QString confirmText)
{
    if (!m_prompts)
        co_return false;
    co_return co_await m_prompts->confirm(std::move(title), std::move(text), std::move(confirmText));
}

QCoro::Task<bool> EnvironmentRequests::stillAsConfirmed(Person person, QString folder)
{
    QPointer self(this);
    const bool same = co_await sameAccount(person.page, person.scope);
    co_return self &&m_settings &&same && m_settings->folder(person.key) == folder && m_settings->enabled();
}

QCoro::Task<bool> EnvironmentRequests::sameAccount(QString page, QString scope)
{
    QPointer self(this);
    const auto loaded = co_await m_load(false);
    if (!self || !loaded || loaded->scope != scope)
        co_return false;
    co_return co_await m_page.ownsComputerPage(page);
}

bool EnvironmentRequests::busy() const
{
    return m_requests.desktopChanging() || m_requests.hasRequests();
}

QCoro::Task<QJsonObject> EnvironmentRequests::environment(Person person)
{
    QPointer self(this);
    const auto granted = m_settings->canUseComputer(person.key) ? m_settings->folder(person.key) : std::nullopt;
    bool repository = false;
    if (granted)
        repository = (co_await PersonWorktree::repository(*granted)).has_value();
    if (!self || !m_settings)
        co_return {};
    QJsonArray aiTools;
    QJsonArray editors;
    for (const auto &tool : m_requests.assistants().editors().installed()) {
        if (tool.launch == ToolLaunch::terminal && (tool.id == u"claude-code" || tool.id == u"codex"))
            aiTools.append(tool.id);
        editors.append(tool.toJson());
    }
    const bool scoped = m_settings->canUseComputer(person.key);
    QJsonObject reply {
        { QStringLiteral("mode"), workerModeName(m_settings->mode(person.scope, person.label)) },
        { QStringLiteral("enabled"), scoped },
        { QStringLiteral("canChooseFolder"), m_settings->enabled() },
        { QStringLiteral("fileManagement"), true },
        { QStringLiteral("workspaceTools"), true },
        { QStringLiteral("individualEnvironment"), true },
        { QStringLiteral("workspaceShell"), false },
        { QStringLiteral("terminals"), true },
        { QStringLiteral("aiTools"), aiTools },
        { QStringLiteral("editors"), editors },
        { QStringLiteral("scoped"), scoped },
    };
    if (!scoped)
        co_return reply;
    reply.insert(QStringLiteral("directory"), m_settings->directory(person.key).value_or(QString()));
    reply.insert(QStringLiteral("folder"), m_settings->folder(person.key).value_or(QString()));
    reply.insert(QStringLiteral("repository"), repository);
    if (const auto own = m_settings->worktree(person.key))
        reply.insert(QStringLiteral("worktree"), own->branch);
    co_return reply;
}
