#include "computer/desktop_requests.h"

#include "computer/agent_terminals.h"
#include "computer/assistant_runs.h"
#include "computer/command_review.h"
#include "computer/companion_reviews.h"
#include "computer/computer_page.h"
#include "computer/computer_settings.h"
#include "computer/live_shell.h"
#include "computer/person_browser.h"
#include "computer/review_presenter.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <functional>
#include <utility>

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
const QString kAnotherReview = QStringLiteral("Another desktop change is waiting for your approval. Answer it first.");
const QString kDeclined = QStringLiteral("The terminal command was declined or its approval expired.");
constexpr qsizetype kMaxReason = 1000;
const QString kReceive = QStringLiteral("receiveTerminal");
const QString kExitZero = QStringLiteral("Exit code: 0\n");

QJsonObject error(const QString &message) { return {{QStringLiteral("error"), message}}; }

bool runsInTerminal(DesktopCommandKind kind)
{
    return kind == DesktopCommandKind::terminalStep || kind == DesktopCommandKind::shellCommand;
}

// A folder removed since it was granted: a shell could not even start in it.
bool folderGone(const TerminalStep &step, const QString &directory)
{
    return step.op == TerminalOp::run && !QFileInfo(directory).isDir();
}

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
    // Stops what the running request started beyond what the cancelled flag stops.
    // The kind's runner sets it right after its last check and clears it when done;
    // cancelling calls it at most once.
    std::function<void()> cancelAction;
    // Only for a request that waits for the user's yes.
    std::shared_ptr<CommandReview> review;
};

DesktopRequests::DesktopRequests(ComputerPage &page, ComputerSettings *settings, AgentTerminals &terminals,
                                 LiveShell &live, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_settings(settings)
    , m_terminals(terminals)
    , m_live(live)
    , m_assistants(new AssistantRuns(createHostTools(), this))
    , m_reviewExpiry(CommandReview::kExpiry)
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
                                           QString reason)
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
    if (reviewNeeded(*parsed, request->mode)) {
        request->review = std::make_shared<CommandReview>(worker, reviewText(*parsed, command),
                                                          reason.left(kMaxReason), request->directory);
        request->review->setStopAction([self, weak = std::weak_ptr(request)] {
            if (const auto stopped = weak.lock(); stopped && self)
                self->cancelRequest(*stopped);
        });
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
    if (parsed && runsInTerminal(parsed->kind) && folderGone(parsed->step, request.directory))
        return Failure{kNoAccess};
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
    if (request->cancelled)
        co_return error(kCancelled);
    if (request->review) {
        if (reviewPending())
            co_return error(kAnotherReview);
        const bool approved = co_await reviewed(request);
        if (!self)
            co_return std::nullopt;
        if (!approved)
            co_return error(kDeclined);
        const bool ownedAfterReview = co_await m_page.ownsComputerPage(request->page);
        if (!self || !ownedAfterReview)
            co_return std::nullopt;
    }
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
    if (request->review) {
        request->review->setRunning();
        if (m_presenter)
            m_presenter->reviewRunning(*request->review);
    }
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

QCoro::Task<bool> DesktopRequests::reviewed(RequestPtr request)
{
    QPointer self(this);
    // Nobody could answer it.
    if (!m_presenter)
        co_return false;
    const auto review = request->review;
    m_pendingReview = review;
    m_presenter->showReview(review);
    showOnCompanion(*request);
    const bool approved = co_await CommandReview::approved(review, m_reviewExpiry);
    if (!self)
        co_return false;
    clearCompanionReview(request->id);
    co_return approved;
}

bool DesktopRequests::reviewPending() const { return m_pendingReview && !m_pendingReview->decision(); }

void DesktopRequests::showOnCompanion(const Request &request)
{
    const auto personId = m_companion ? m_companion->companionPersonId() : std::nullopt;
    if (!personId || !request.worker.endsWith(QStringLiteral(" (%1)").arg(*personId)))
        return;
    m_companionReview = CompanionReview{request.id, *personId};
    const auto &review = *request.review;
    const QString text = request.worker + QStringLiteral("\r\nWorking directory: ") + review.directory()
        + QStringLiteral("\r\n\r\n") + review.reason() + QStringLiteral("\r\n\r\n") + review.text();
    m_companion->personReview(*personId, request.id, text);
}

void DesktopRequests::clearCompanionReview(const QString &id)
{
    if (!m_companionReview || m_companionReview->id != id)
        return;
    const auto personId = std::exchange(m_companionReview, std::nullopt)->personId;
    if (m_companion)
        m_companion->personReview(personId, QString(), QString());
}

void DesktopRequests::decideCompanionReview(const QString &personId, const QString &id, bool allow)
{
    if (!m_companionReview || m_companionReview->id != id || m_companionReview->personId != personId)
        return;
    for (const auto &request : m_voiceCancels.values(id)) {
        if (request->review)
            request->review->decide(allow);
    }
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
    switch (command.kind) {
    case DesktopCommandKind::terminalStep:
    case DesktopCommandKind::shellCommand:
        co_return co_await runStep(std::move(request), std::move(command.step));
    case DesktopCommandKind::folderOperation:
        co_return co_await runFolderOperation(std::move(request), std::move(command.folder));
    case DesktopCommandKind::connectionProbe:
        co_return probe(*request, command.echo);
    case DesktopCommandKind::assistantRun:
        co_return co_await runAssistant(std::move(request), std::move(command.assistant));
    case DesktopCommandKind::browserOpening:
        co_return openBrowser(*request, command.website);
    }
    co_return Failure{QString()};
}

QCoro::Task<Result<QString>> DesktopRequests::runStep(RequestPtr request, TerminalStep step)
{
    if (folderGone(step, request->directory))
        co_return Failure{kNoAccess};
    const auto report = co_await m_terminals.handle(request->key, request->directory, step);
    if (!report)
        co_return report;
    co_return kExitZero + *report;
}

// A copy in progress asks stillAllowed for every slice, so a cancel stops it through
// the cancelled flag; it needs no cancel action of its own.
QCoro::Task<Result<QString>> DesktopRequests::runFolderOperation(RequestPtr request, FolderOperation operation)
{
    const QPointer self(this);
    const auto allowed = [self, request] { return self && self->stillAllowed(*request); };
    const auto result = co_await operation.run(request->directory, allowed);
    if (!result)
        co_return result;
    co_return kExitZero + *result;
}

Result<QString> DesktopRequests::probe(const Request &request, const QString &echo) const
{
    if (!listsOneEntry(request.directory))
        return Failure{QString()};
    return kExitZero + echo;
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
    for (const auto &request : m_voiceCancels.values()) {
        if (!m_settings->canUseComputer(request->key) || m_settings->directory(request->key) != request->directory
            || m_settings->mode(request->scope, request->worker) != request->mode)
            cancelRequest(*request);
    }
}

void DesktopRequests::cancel(const QString &id)
{
    for (const auto &request : m_voiceCancels.values(id))
        cancelRequest(*request);
}

void DesktopRequests::cancelAll()
{
    for (const auto &request : m_voiceCancels.values())
        cancelRequest(*request);
}

// The action may end the request at once, which edits the registry: callers walk a copy.
void DesktopRequests::cancelRequest(Request &request)
{
    request.cancelled = true;
    if (request.review)
        request.review->decide(false);
    if (const auto action = std::exchange(request.cancelAction, nullptr))
        action();
}

void DesktopRequests::pageStarted()
{
    m_seen.clear();
    cancelAll();
}

void DesktopRequests::finish(const RequestPtr &request)
{
    request->cancelAction = nullptr;
    m_voiceCancels.remove(request->id, request);
    clearCompanionReview(request->id);
    if (const auto review = request->review) {
        if (m_presenter)
            m_presenter->hideReview(*review);
        if (m_pendingReview == review)
            m_pendingReview.reset();
    }
}
