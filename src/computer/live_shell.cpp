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
    return ShellSize{*rows, *columns};
}

LiveShell::LiveShell(ComputerPage &page, ComputerSettings *settings, AgentTerminals &terminals, QObject *parent)
    : QObject(parent), m_page(page), m_settings(settings), m_terminals(terminals)
{
    connect(&m_terminals, &AgentTerminals::terminalEvent, this, &LiveShell::onTerminalEvent);
}

LiveShell::~LiveShell() = default;

void LiveShell::rememberLabel(const QString &key, const QString &label) { m_labels.insert(key, label); }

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

void LiveShell::closeAll() { m_terminals.closeAll(); }

QCoro::Task<> LiveShell::handle(QString page, QString worker, QString scope, QString action,
                                std::optional<QString> text, QString terminal)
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
        QVariantMap result { { QStringLiteral("worker"), to.label }, { kEvent, QStringLiteral("terminals") },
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
                          .value_or(ShellSize{AgentTerminals::kDefaultRows, AgentTerminals::kDefaultColumns});
    const auto opened = co_await m_terminals.open(key, directory, terminal, size.columns, size.rows);
    if (self && !opened)
        replyError(to, terminal, opened.error().isEmpty() ? kStartFailed : opened.error());
}

void LiveShell::replyError(const Address &to, const QString &terminal, const QString &message)
{
    send(to.page, to.scope,
        { { QStringLiteral("worker"), to.label }, { QStringLiteral("terminal"), terminal },
            { kEvent, QStringLiteral("error") }, { QStringLiteral("message"), message } });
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
    QVariantMap result{{QStringLiteral("worker"), *label}, {QStringLiteral("terminal"), name}};
    addAll(result, event);
    if (event.value(kEvent).toString() == u"opened")
        addAll(result, shellIdentity().toVariantMap());
    send(*page, scope, result);
}

void LiveShell::send(QString page, std::optional<QString> scope, QVariantMap result)
{
    // Output still waiting for its turn joins the output queued before it.
    if (!m_outbox.isEmpty() && result.value(kEvent) == kOutput) {
        auto &last = m_outbox.last();
        const auto sameStream = [&](const char *field) {
            return last.result.value(QLatin1String(field)) == result.value(QLatin1String(field));
        };
        if (last.page == page && last.scope == scope && last.result.value(kEvent) == kOutput && sameStream("worker")
            && sameStream("terminal")) {
            auto &data = last.result[QStringLiteral("data")];
            data = data.toString() + result.value(QStringLiteral("data")).toString();
            return;
        }
    }
    m_outbox.append({ std::move(page), std::move(scope), std::move(result) });
    if (!m_sending)
        drain();
}

QCoro::Task<> LiveShell::drain()
{
    QPointer self(this);
    m_sending = true;
    while (!m_outbox.isEmpty()) {
        const auto next = m_outbox.takeFirst();
        // The page may have confirmed another account while this waited.
        if (!confirmedFor(next.scope))
            continue;
        co_await m_page.replyToComputer(next.page, QStringLiteral("shell"), QJsonObject::fromVariantMap(next.result),
                                        QStringLiteral("receiveShell"));
        if (!self)
            co_return;
    }
    m_sending = false;
}
