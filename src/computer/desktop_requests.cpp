#include "computer/desktop_requests.h"

#include "computer/agent_terminals.h"
#include "computer/assistant_runs.h"
#include "computer/computer_page.h"
#include "computer/computer_settings.h"
#include "computer/live_shell.h"
#include "computer/person_browser.h"

#include <QDir>
#include <QDirIterator>

namespace {
const QString kNoPerson = QStringLiteral("Select a Digital Person in Team first.");
const QString kLimit = QStringLiteral("Terminal request limit reached. Reload the Office page to continue.");
const QString kNoAccess = QStringLiteral("Choose a folder for this person in Environment and turn on computer access.");
const QString kChanging = QStringLiteral("Finish changing the desktop settings first.");
const QString kPlan = QStringLiteral("Plan mode cannot run desktop operations.");
const QString kCancelled = QStringLiteral("Desktop request cancelled.");
const QString kDisabled = QStringLiteral("Terminal access is disabled.");
const QString kPermissionChanged = QStringLiteral("Desktop permission changed.");
const QString kFailed = QStringLiteral("The desktop operation could not complete.");
const QString kReceive = QStringLiteral("receiveTerminal");
const QString kExitZero = QStringLiteral("Exit code: 0\n");

QJsonObject error(const QString &message) { return {{QStringLiteral("error"), message}}; }

// Reading one entry shows the folder can be listed, which an existence check does not.
bool listsOneEntry(const QString &directory)
{
    const QDir dir(directory);
    if (!dir.exists() || !dir.isReadable())
        return false;
    QDirIterator entries(directory, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.hasNext())
        entries.next();
    return true;
}
} // namespace

struct DesktopRequests::Request {
    QString page;
    QString id;
    QString worker;
    QString scope;
    QString key;
    QString directory;
    WorkerMode mode = WorkerMode::manual;
    bool cancelled = false;
    // Stops what the request started, beyond marking it.
    std::function<void()> cancelAction;

    void cancel()
    {
        cancelled = true;
        if (cancelAction)
            cancelAction();
    }
};

DesktopRequests::DesktopRequests(ComputerPage &page, ComputerSettings *settings, AgentTerminals &terminals,
                                 LiveShell &live, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_settings(settings)
    , m_terminals(terminals)
    , m_live(live)
    , m_assistants(new AssistantRuns(createHostTools(), this))
{
    if (settings)
        connect(settings, &ComputerSettings::changed, this, &DesktopRequests::onAccessChanged);
    // Interrupting or closing a person's tool entry stops that assistant's run.
    m_live.setAssistantRunCanceller([runs = QPointer(m_assistants)](const QString &runKey) {
        if (runs)
            runs->cancel(runKey);
    });
}

DesktopRequests::~DesktopRequests() = default;

QCoro::Task<> DesktopRequests::runTerminal(QString page, QString id, QString worker, QString scope, QString command,
                                           QString /*reason: shown only by a review*/)
{
    QPointer self(this);
    if (!m_settings || m_page.currentPage() != page)
        co_return;
    const auto workerId = ComputerSettings::workerId(worker);
    if (!workerId) {
        co_await m_page.replyToComputer(page, id, error(kNoPerson), kReceive);
        co_return;
    }
    auto request = std::make_shared<Request>(Request{page, id, worker, scope,
                                                     ComputerSettings::personKey(scope, *workerId)});
    if (const auto refusal = admit(id, request->key, worker)) {
        if (!refusal->isEmpty())
            co_await m_page.replyToComputer(page, id, error(*refusal), kReceive);
        co_return;
    }
    const auto parsed = check(*request, command);
    if (!parsed) {
        co_await m_page.replyToComputer(page, id, error(parsed.error()), kReceive);
        co_return;
    }
    m_voiceCancels.insert(id, request);
    const auto reply = co_await perform(request, *parsed);
    if (!self)
        co_return;
    finish(request);
    if (reply)
        co_await m_page.replyToComputer(page, id, *reply, kReceive);
}

std::optional<QString> DesktopRequests::admit(const QString &id, const QString &key, const QString &worker)
{
    // An id seen before is answered already: no second answer.
    if (m_seen.contains(id))
        return QString();
    if (m_seen.size() >= kMaxRequestsPerPage)
        return kLimit;
    m_seen.insert(id);
    m_live.rememberLabel(key, worker);
    return std::nullopt;
}

Result<DesktopCommand> DesktopRequests::check(Request &request, const QString &command) const
{
    const auto directory = m_settings->directory(request.key);
    if (!m_settings->canUseComputer(request.key) || !directory)
        return Failure{kNoAccess};
    request.directory = *directory;
    request.mode = m_settings->mode(request.scope, request.worker);
    if (m_desktopChanging)
        return Failure{kChanging};
    if (request.mode == WorkerMode::plan)
        return Failure{kPlan};
    auto parsed = parseDesktopCommand(command);
    // Folder operations are not served here yet.
    if (parsed && parsed->kind == DesktopCommandKind::folderOperation)
        return Failure{kFailed};
    if (parsed && parsed->kind == DesktopCommandKind::assistantRun) {
        if (const auto refusal = m_assistants->refusal(request.key, parsed->assistant.tool))
            return Failure{*refusal};
    }
    return parsed;
}

QCoro::Task<std::optional<QJsonObject>> DesktopRequests::perform(RequestPtr request, DesktopCommand command)
{
    QPointer self(this);
    const bool owned = co_await m_page.ownsComputerPage(request->page);
    if (!self || !owned)
        co_return std::nullopt;
    if (const auto refusal = refusalBeforeRun(*request))
        co_return error(*refusal);
    const QJsonObject running{{QStringLiteral("phase"), QStringLiteral("running")}};
    co_await m_page.replyToComputer(request->page, request->id, running, QStringLiteral("terminalProgress"));
    if (!self)
        co_return std::nullopt;
    const bool stillOwned = co_await m_page.ownsComputerPage(request->page);
    if (!self || !stillOwned)
        co_return std::nullopt;
    if (const auto refusal = refusalBeforeRun(*request))
        co_return error(*refusal);
    if (!co_await confirmed(request))
        co_return self ? std::optional(error(kPermissionChanged)) : std::nullopt;
    const auto result = co_await execute(request, std::move(command));
    if (!self)
        co_return std::nullopt;
    if (!result)
        co_return error(result.error().isEmpty() ? kFailed : result.error());
    // The work is done; its output is withheld when anything changed meanwhile.
    if (!co_await confirmed(request))
        co_return self ? std::optional(error(kPermissionChanged)) : std::nullopt;
    co_return QJsonObject{{QStringLiteral("content"), *result}};
}

QCoro::Task<bool> DesktopRequests::confirmed(RequestPtr request)
{
    QPointer self(this);
    const bool signedIn = co_await m_page.signedInAs(request->page, request->scope);
    co_return self && signedIn && stillAllowed(*request);
}

std::optional<QString> DesktopRequests::refusalBeforeRun(const Request &request) const
{
    if (request.cancelled)
        return kCancelled;
    if (!m_settings || !m_settings->canUseComputer(request.key))
        return kDisabled;
    return std::nullopt;
}

QCoro::Task<Result<QString>> DesktopRequests::execute(RequestPtr request, DesktopCommand command)
{
    if (command.kind == DesktopCommandKind::connectionProbe) {
        if (!listsOneEntry(request->directory))
            co_return Failure{QString()};
        co_return kExitZero + command.echo;
    }
    if (command.kind == DesktopCommandKind::assistantRun)
        co_return co_await runAssistant(request, command.assistant);
    if (command.kind == DesktopCommandKind::browserOpening)
        co_return openBrowser(*request, command.website);
    const auto report = co_await m_terminals.handle(request->key, request->directory, command.step);
    if (!report)
        co_return report;
    co_return kExitZero + *report;
}

QCoro::Task<Result<QString>> DesktopRequests::runAssistant(RequestPtr request, AiToolRequest assistant)
{
    const auto run = m_assistants->prepare(request->key, request->directory, assistant);
    if (!run)
        co_return Failure{run.error()};
    request->cancelAction = [run = *run] { run->cancel(); };
    if (request->cancelled)
        (*run)->cancel();
    co_return co_await m_assistants->run(request->key, *run, m_terminals);
}

Result<QString> DesktopRequests::openBrowser(const Request &request, const QUrl &website)
{
    const auto opened = openPersonBrowser(m_assistants->host(), request.key, website.toString());
    if (!opened)
        return Failure{opened.error()};
    return QStringLiteral("Opened ") + website.toString() + QStringLiteral(" in the browser for ") + request.worker
        + u'.';
}

bool DesktopRequests::stillAllowed(const Request &request) const
{
    return !request.cancelled && m_page.currentPage() == request.page && m_settings
        && m_settings->canUseComputer(request.key) && m_settings->mode(request.scope, request.worker) == request.mode
        && m_settings->directory(request.key) == request.directory;
}

void DesktopRequests::onAccessChanged()
{
    for (const auto &request : std::as_const(m_voiceCancels)) {
        if (!m_settings->canUseComputer(request->key) || m_settings->directory(request->key) != request->directory
            || m_settings->mode(request->scope, request->worker) != request->mode)
            request->cancel();
    }
}

void DesktopRequests::cancel(const QString &id)
{
    for (auto it = m_voiceCancels.find(id); it != m_voiceCancels.end() && it.key() == id; ++it)
        (*it)->cancel();
}

void DesktopRequests::cancelAll()
{
    for (const auto &request : std::as_const(m_voiceCancels))
        request->cancel();
}

void DesktopRequests::pageStarted()
{
    m_seen.clear();
    cancelAll();
}

void DesktopRequests::finish(const RequestPtr &request) { m_voiceCancels.remove(request->id, request); }
