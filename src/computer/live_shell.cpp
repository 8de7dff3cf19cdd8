#include "computer/live_shell.h"

#include "computer/agent_terminals.h"
#include "computer/computer_page.h"
#include "computer/computer_settings.h"
#include "computer/shell_identity.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {
const QString kNoAccess = QStringLiteral("Choose a folder for this person and turn on computer access.");
const QString kUnconfirmed = QStringLiteral("Could not confirm the signed-in account. Try again in a moment.");
const QString kNotStarted = QStringLiteral("Start the terminal first.");
const QString kStartFailed = QStringLiteral("Could not start a shell on this computer.");
const QString kEvent = QStringLiteral("event");
const QString kOutput = QStringLiteral("output");
const QString kData = QStringLiteral("data");
const QString kWorker = QStringLiteral("worker");
const QString kTerminal = QStringLiteral("terminal");

qint64 monotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool repliesToFailure(const QString &action)
{
    return action == u"open" || action == u"input";
}

void addAll(QVariantMap &to, const QVariantMap &from)
{
    for (auto it = from.begin(); it != from.end(); ++it)
        to.insert(it.key(), it.value());
}

std::optional<int> boundedInt(const QString &text, int low, int high)
{
    static const QRegularExpression integer(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]{1,9}")));
    if (!integer.match(text).hasMatch())
        return std::nullopt;
    const auto value = text.toInt();
    return value >= low && value <= high ? std::optional(value) : std::nullopt;
}

// The account scope a person key names: its first entry.
std::optional<QString> scopeOfKey(const QString &key)
{
    const auto entry = QJsonDocument::fromJson(key.toUtf8()).array().at(0);
    return entry.isString() ? std::optional(entry.toString()) : std::nullopt;
}
} // namespace

std::optional<ShellSize> parseShellSize(const QString &text)
{
    const auto parts = text.split(u',');
    if (parts.size() != 2)
        return std::nullopt;
    const auto rows = boundedInt(parts[0], 2, 500);
    const auto columns = boundedInt(parts[1], 2, 1000);
    if (!rows || !columns)
        return std::nullopt;
    return ShellSize { *rows, *columns };
}

LiveShell::LiveShell(ComputerPage &page, ComputerSettings *settings, AgentTerminals &terminals, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_settings(settings)
    , m_terminals(terminals)
    , m_clock(monotonicMs)
{
    connect(&m_terminals, &AgentTerminals::terminalEvent, this, &LiveShell::onTerminalEvent);
    m_outputPace.setSingleShot(true);
    m_outputPace.setTimerType(Qt::PreciseTimer);
    connect(&m_outputPace, &QTimer::timeout, this, [this] {
        if (!m_sending)
            drain();
    });
}

LiveShell::~LiveShell() = default;

void LiveShell::rememberLabel(const QString &key, const QString &label)
{
    m_labels.insert(key, label);
}

std::optional<QString> LiveShell::labelFor(const QString &key) const
{
    const auto it = m_labels.constFind(key);
    return it == m_labels.cend() ? std::nullopt : std::optional(*it);
}

void LiveShell::setAssistantRunCanceller(std::function<void(const QString &)> cancel)
{
    m_cancelAssistantRun = std::move(cancel);
}

bool LiveShell::allowed(const QString &key) const
{
    return m_settings && m_settings->canUseComputer(key);
}

void LiveShell::prune()
{
    QPointer settings = m_settings;
    m_terminals.prune([settings](const QString &key, const QString &directory) {
        return settings && settings->canUseComputer(key) && settings->directory(key) == directory;
    });
}

void LiveShell::closeAll()
{
    m_terminals.closeAll();
}

QCoro::Task<> LiveShell::handle(
    QString page, QString worker, QString scope, QString action, std::optional<QString> text, QString terminal)
{
    QPointer self(this);
    const auto id = ComputerSettings::workerId(worker);
    if (!m_settings || !id)
        co_return;
    const bool owned = co_await m_page.ownsComputerPage(page);
    if (!self || !owned || !m_settings)
        co_return;
    const auto key = ComputerSettings::personKey(scope, *id);
    rememberLabel(key, worker);
    // Refusals before the account is confirmed tell nothing about a terminal.
    const Address unconfirmed { page, std::nullopt, worker };
    if (!allowed(key)) {
        m_terminals.closeAll(key);
        if (repliesToFailure(action))
            replyError(unconfirmed, terminal, kNoAccess);
        co_return;
    }
    const bool signedIn = co_await m_page.signedInAs(page, scope);
    if (!self)
        co_return;
    if (!signedIn) {
        if (repliesToFailure(action))
            replyError(unconfirmed, terminal, kUnconfirmed);
        co_return;
    }
    // Access may have been withdrawn while the page answered.
    const auto directory = m_settings ? m_settings->directory(key) : std::nullopt;
    if (!allowed(key) || !directory) {
        m_terminals.closeAll(key);
        if (repliesToFailure(action))
            replyError(unconfirmed, terminal, kNoAccess);
        co_return;
    }
    const Address confirmed { page, scope, worker };
    co_await act(confirmed, key, *directory, action, text, terminal);
}

QCoro::Task<> LiveShell::act(
    Address to, QString key, QString directory, QString action, std::optional<QString> text, QString terminal)
{
    if (action == u"list") {
        QVariantMap result { { kWorker, to.label }, { kEvent, QStringLiteral("terminals") },
            { QStringLiteral("terminals"), m_terminals.views(key, directory) } };
        addAll(result, shellIdentity().toVariantMap());
        send(to.page, to.scope, result);
    } else if (action == u"open") {
        // A folder removed since it was granted: a shell could not even start in it.
        if (!QFileInfo(directory).isDir())
            replyError(to, terminal, kNoAccess);
        else
            co_await openTerminal(to, key, directory, text, terminal);
    } else if (action == u"resize") {
        if (const auto size = parseShellSize(text.value_or(QString())))
            m_terminals.resize(key, terminal, size->rows, size->columns);
    } else if (action == u"input") {
        if (!m_terminals.input(key, terminal, text.value_or(QString())))
            replyError(to, terminal, kNotStarted);
    } else if (action == u"interrupt" || action == u"close") {
        if (m_cancelAssistantRun)
            m_cancelAssistantRun(key + u'/' + terminal);
        if (action == u"interrupt")
            m_terminals.interrupt(key, terminal);
        else
            m_terminals.close(key, terminal);
    }
}

QCoro::Task<> LiveShell::openTerminal(
    Address to, QString key, QString directory, std::optional<QString> text, QString terminal)
{
    QPointer self(this);
    const auto size = parseShellSize(text.value_or(QString()))
                          .value_or(ShellSize { AgentTerminals::kDefaultRows, AgentTerminals::kDefaultColumns });
    const auto opened = co_await m_terminals.open(key, directory, terminal, size.columns, size.rows);
    if (self && !opened)
        replyError(to, terminal, opened.error().isEmpty() ? kStartFailed : opened.error());
}

void LiveShell::replyError(const Address &to, const QString &terminal, const QString &message)
{
    send(to.page, to.scope,
        { { kWorker, to.label }, { kTerminal, terminal }, { kEvent, QStringLiteral("error") },
            { QStringLiteral("message"), message } });
}

bool LiveShell::confirmedFor(const std::optional<QString> &scope) const
{
    return !scope || m_page.confirmedScope() == scope;
}

void LiveShell::onTerminalEvent(const QString &key, const QString &name, const QVariantMap &event)
{
    const auto label = m_labels.constFind(key);
    const auto page = m_page.currentPage();
    const auto scope = scopeOfKey(key);
    if (label == m_labels.cend() || !page || !scope || !confirmedFor(scope))
        return;
    QVariantMap result { { kWorker, *label }, { kTerminal, name } };
    addAll(result, event);
    if (event.value(kEvent).toString() == u"opened")
        addAll(result, shellIdentity().toVariantMap());
    send(*page, scope, result);
}

void LiveShell::send(QString page, std::optional<QString> scope, QVariantMap result)
{
    Outgoing next { std::move(page), std::move(scope), std::move(result) };
    if (next.result.value(kEvent) == kOutput) {
        next.isOutput = true;
        next.data = QStringList { next.result.take(kData).toString() };
        if (auto *waiting = waitingOutput(next)) {
            waiting->data.append(std::move(next.data));
            return;
        }
    }
    m_outbox.append(std::move(next));
    if (!m_sending)
        drain();
}

// The queued output of the same terminal that `output` may join: only while nothing
// else about that terminal, and no list of every terminal, waits behind it. Other
// terminals' events do not order it.
LiveShell::Outgoing *LiveShell::waitingOutput(const Outgoing &output)
{
    const auto worker = output.result.value(kWorker);
    const auto terminal = output.result.value(kTerminal);
    for (auto it = m_outbox.rbegin(); it != m_outbox.rend(); ++it) {
        if (!it->result.contains(kTerminal))
            return nullptr;
        if (it->page == output.page && it->scope == output.scope && it->result.value(kWorker) == worker
            && it->result.value(kTerminal) == terminal)
            return it->isOutput ? &*it : nullptr;
    }
    return nullptr;
}

// How long the output first in line still waits for its turn: only while nothing but
// output is queued, so other events are never held back behind it.
qint64 LiveShell::outputWait() const
{
    if (!m_lastOutputAt || m_outbox.isEmpty())
        return 0;
    for (const auto &queued : m_outbox) {
        if (!queued.isOutput)
            return 0;
    }
    const auto since = m_clock() - *m_lastOutputAt;
    return since >= 0 && since < kOutputInterval.count() ? kOutputInterval.count() - since : 0;
}

QCoro::Task<> LiveShell::drain()
{
    QPointer self(this);
    m_sending = true;
    while (!m_outbox.isEmpty()) {
        if (const auto wait = outputWait(); wait > 0) {
            m_outputPace.start(int(wait));
            break;
        }
        auto next = m_outbox.takeFirst();
        // The page may have confirmed another account while this waited.
        if (!confirmedFor(next.scope))
            continue;
        const auto result = QJsonObject::fromVariantMap(next.result);
        if (next.isOutput) {
            m_lastOutputAt = m_clock();
            co_await m_page.replyWithText(next.page, QStringLiteral("shell"), result, kData, std::move(next.data),
                QStringLiteral("receiveShell"));
        } else {
            co_await m_page.replyToComputer(next.page, QStringLiteral("shell"), result, QStringLiteral("receiveShell"));
        }
        if (!self)
            co_return;
    }
    m_sending = false;
}
