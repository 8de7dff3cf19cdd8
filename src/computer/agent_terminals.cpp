#include "computer/agent_terminals.h"

#include "computer/agent_terminal.h"
#include "computer/one_shot.h"
#include "computer/shell_session.h"

#include <QJsonObject>
#include <QPointer>

namespace {
const QString kNoTerminal = QStringLiteral("No terminal is called %1.");

QString orSomeCommand(const QString &command)
{
    return command.isEmpty() ? QStringLiteral("a command") : command;
}

QString missing(const QString &name) { return kNoTerminal.arg(name); }
} // namespace

AgentTerminals::AgentTerminals(QObject *parent) : QObject(parent) {}

AgentTerminals::~AgentTerminals() = default;

QList<AgentTerminals::TerminalPtr> &AgentTerminals::mine(const QString &key, const QString &directory)
{
    auto &terminals = m_people[key];
    const auto all = terminals;
    for (const auto &terminal : all) {
        if (terminal->hasShell && (!terminal->isOpen() || terminal->session->directory() != directory))
            remove(key, terminal);
    }
    return terminals;
}

AgentTerminals::TerminalPtr AgentTerminals::find(const QString &key, const QString &name) const
{
    const auto person = m_people.find(key);
    if (person == m_people.end())
        return nullptr;
    for (const auto &terminal : person->second) {
        if (terminal->name == name)
            return terminal;
    }
    return nullptr;
}

AgentTerminals::TerminalPtr AgentTerminals::openTerminal(const QString &key, const QString &name) const
{
    auto terminal = find(key, name);
    return terminal && terminal->isOpen() ? terminal : nullptr;
}

QStringList AgentTerminals::openNames(const QString &key) const
{
    QStringList names;
    if (const auto person = m_people.find(key); person != m_people.end()) {
        for (const auto &terminal : person->second) {
            if (terminal->isOpen())
                names.append(terminal->name);
        }
    }
    return names;
}

QStringList AgentTerminals::names(const QString &key) const { return openNames(key); }

void AgentTerminals::remove(const QString &key, const TerminalPtr &terminal)
{
    if (const auto person = m_people.find(key); person != m_people.end())
        person->second.removeOne(terminal);
    retire(terminal);
}

void AgentTerminals::retire(const TerminalPtr &terminal)
{
    QPointer<ShellSession> session = terminal->session;
    if (!session)
        return;
    // Kept until its whole session has ended, so nothing started there outlives it.
    connect(session, &ShellSession::closed, session, &QObject::deleteLater);
    session->close();
}

QCoro::Task<Result<AgentTerminals::TerminalPtr>> AgentTerminals::start(QString key, QString name, QString directory,
                                                                       TerminalPtr existing, int columns, int rows)
{
    auto started = ShellSession::start(directory, columns, rows, this);
    if (!started)
        co_return Failure{QString()};
    auto terminal = existing ? existing : std::make_shared<AgentTerminal>();
    terminal->name = name;
    terminal->path = directory;
    terminal->hasShell = true;
    terminal->session = std::move(started).value().release();
    terminal->exitCode.reset();
    auto startSignal = std::make_shared<OneShot>();
    watch(key, terminal, startSignal);
    // Registered at once, so a second step naming it meanwhile finds this shell.
    if (!existing)
        m_people[key].append(terminal);
    QPointer self(this);
    co_await OneShot::wait(startSignal, kStartWait);
    if (!self)
        co_return Failure{QString()};
    terminal->unread.clear();
    co_return terminal;
}

void AgentTerminals::watch(const QString &key, const TerminalPtr &terminal, const std::shared_ptr<OneShot> &started)
{
    const std::weak_ptr<AgentTerminal> weak = terminal;
    const auto name = terminal->name;
    auto *session = terminal->session.data();
    const auto send = [this, key, name](const QVariantMap &event) { Q_EMIT terminalEvent(key, name, event); };
    connect(session, &ShellSession::becameBusy, this,
            [send] { send({{QStringLiteral("event"), QStringLiteral("busy")}, {QStringLiteral("busy"), true}}); });
    connect(session, &ShellSession::output, this, [weak, send](const QString &text) {
        if (const auto terminal = weak.lock())
            terminal->add(text);
        send({{QStringLiteral("event"), QStringLiteral("output")}, {QStringLiteral("data"), text}});
    });
    connect(session, &ShellSession::promptShown, this,
            [weak, send, started](std::optional<qint64> status, const QString &directory) {
                if (const auto terminal = weak.lock()) {
                    terminal->path = directory;
                    terminal->lastStatus = status;
                    if (terminal->waiter)
                        terminal->waiter->complete();
                }
                started->complete();
                send({{QStringLiteral("event"), QStringLiteral("path")}, {QStringLiteral("path"), directory}});
            });
    connect(session, &ShellSession::exited, this, [weak, send, started](int code) {
        if (const auto terminal = weak.lock()) {
            terminal->exitCode = code;
            if (terminal->waiter)
                terminal->waiter->complete();
        }
        started->complete();
        send({{QStringLiteral("event"), QStringLiteral("exit")}, {QStringLiteral("code"), code}});
    });
}

void AgentTerminals::announce(const QString &key, const TerminalPtr &terminal, bool busy)
{
    Q_EMIT terminalEvent(key, terminal->name,
                         QVariantMap{{QStringLiteral("event"), QStringLiteral("opened")},
                          {QStringLiteral("path"), terminal->path},
                          {QStringLiteral("scrollback"), terminal->scrollback},
                          {QStringLiteral("busy"), busy},
                          {QStringLiteral("shell"), QStringLiteral("pty")}});
}

QCoro::Task<Result<QString>> AgentTerminals::handle(QString key, QString directory, TerminalStep step)
{
    mine(key, directory);
    const auto terminal = openTerminal(key, step.name);
    switch (step.op) {
    case TerminalOp::run:
        co_return co_await run(key, directory, step);
    case TerminalOp::read:
        if (!terminal)
            co_return missing(step.name);
        co_return co_await read(terminal, step.wait);
    case TerminalOp::stop:
        if (!terminal)
            co_return missing(step.name);
        co_return co_await stop(terminal);
    case TerminalOp::close:
        co_return closeStep(key, step.name);
    case TerminalOp::list:
        co_return list(key);
    }
    co_return list(key);
}

QCoro::Task<Result<QString>> AgentTerminals::run(QString key, QString directory, TerminalStep step)
{
    QPointer self(this);
    auto terminal = find(key, step.name);
    if (!terminal || !terminal->isOpen()) {
        const auto open = openNames(key);
        if (open.size() >= kMaxOpen)
            co_return Failure{QStringLiteral("%1 terminals are already open (%2). Close one first.")
                                  .arg(QString::number(kMaxOpen), open.join(QStringLiteral(", ")))};
        auto started = co_await start(key, step.name, directory, terminal, kDefaultColumns, kDefaultRows);
        if (!self || !started)
            co_return Failure{started ? QString() : started.error()};
        terminal = *started;
        announce(key, terminal, false);
    }
    if (terminal->busy())
        co_return QStringLiteral("%1 is still running %2. Use read to see its output, stop to interrupt it, or run "
                                 "this in another terminal.")
            .arg(terminal->name, shortCommand(orSomeCommand(terminal->lastCommand)));
    terminal->unread.clear();
    terminal->lastCommand = step.command;
    terminal->lastStatus.reset();
    terminal->waiter = std::make_shared<OneShot>();
    if (terminal->isOpen() && !terminal->session->send(step.command))
        co_return Failure{QString()};
    co_await settle(terminal, step.wait);
    if (!self)
        co_return Failure{QString()};
    co_return report(*terminal);
}

QCoro::Task<QString> AgentTerminals::read(TerminalPtr terminal, std::chrono::milliseconds wait)
{
    if (terminal->busy())
        co_await settle(terminal, std::min(wait, kReadWaitLimit));
    co_return report(*terminal);
}

QCoro::Task<QString> AgentTerminals::stop(TerminalPtr terminal)
{
    if (!terminal->busy())
        co_return QStringLiteral("%1 is not running anything.").arg(terminal->name);
    if (!terminal->waiter || terminal->waiter->isDone())
        terminal->waiter = std::make_shared<OneShot>();
    terminal->session->interrupt();
    co_await settle(terminal, kStopWait);
    const auto head = terminal->busy() ? QStringLiteral("Sent Ctrl+C to %1; it is still running.")
                                       : QStringLiteral("Stopped %1.");
    co_return head.arg(terminal->name) + u'\n' + terminal->take();
}

QString AgentTerminals::closeStep(const QString &key, const QString &name)
{
    const auto terminal = openTerminal(key, name);
    if (!terminal)
        return missing(name);
    remove(key, terminal);
    return QStringLiteral("Closed %1.").arg(name);
}

QString AgentTerminals::list(const QString &key) const
{
    QStringList lines;
    for (const auto &name : openNames(key)) {
        const auto terminal = find(key, name);
        const auto state = terminal->busy()
            ? QStringLiteral("running ") + shortCommand(orSomeCommand(terminal->lastCommand))
            : QStringLiteral("idle");
        lines.append(QStringLiteral("%1: %2 in %3").arg(name, state, terminal->path));
    }
    return lines.isEmpty() ? QStringLiteral("No terminals are open. run opens one.") : lines.join(u'\n');
}

QCoro::Task<> AgentTerminals::settle(TerminalPtr terminal, std::chrono::milliseconds limit)
{
    if (terminal->waiter && !terminal->waiter->isDone() && terminal->isOpen())
        co_await OneShot::wait(terminal->waiter, limit);
}

QString AgentTerminals::report(AgentTerminal &terminal)
{
    const auto out = terminal.take();
    if (!terminal.isOpen()) {
        const auto code = terminal.exitCode ? QString::number(*terminal.exitCode) : QStringLiteral("?");
        return QStringLiteral("%1 closed (exit %2).\n").arg(terminal.name, code) + out;
    }
    if (terminal.busy())
        return QStringLiteral("%1 is still running %2. Output so far:\n").arg(terminal.name,
                                                                            shortCommand(orSomeCommand(terminal.lastCommand)))
            + out + QStringLiteral("\n[Use read for more, or stop to interrupt.]");
    auto text = QStringLiteral("%1 finished in %2.\n").arg(terminal.name, terminal.path) + out;
    if (terminal.lastStatus)
        text += QStringLiteral("\n[exit %1]").arg(*terminal.lastStatus);
    return text;
}

QCoro::Task<Result<Done>> AgentTerminals::open(QString key, QString directory, QString name, int columns, int rows)
{
    QPointer self(this);
    mine(key, directory);
    auto terminal = openTerminal(key, name);
    if (terminal) {
        terminal->session->resize(rows, columns);
    } else {
        if (openNames(key).size() >= kMaxOpen)
            co_return Failure{QStringLiteral("%1 terminals are already open. Close one first.").arg(kMaxOpen)};
        auto started = co_await start(key, name, directory, find(key, name), columns, rows);
        if (!self || !started)
            co_return Failure{started ? QString() : started.error()};
        terminal = *started;
    }
    announce(key, terminal, terminal->busy());
    co_return Done{};
}

bool AgentTerminals::input(const QString &key, const QString &name, const QString &text)
{
    const auto terminal = openTerminal(key, name);
    if (!terminal)
        return false;
    terminal->session->write(text);
    return true;
}

void AgentTerminals::resize(const QString &key, const QString &name, int rows, int columns)
{
    if (const auto terminal = openTerminal(key, name))
        terminal->session->resize(rows, columns);
}

void AgentTerminals::interrupt(const QString &key, const QString &name)
{
    if (const auto terminal = openTerminal(key, name))
        terminal->session->interrupt();
}

void AgentTerminals::close(const QString &key, const QString &name)
{
    if (const auto terminal = find(key, name))
        remove(key, terminal);
}

QJsonArray AgentTerminals::views(const QString &key, const QString &directory)
{
    QJsonArray views;
    for (const auto &terminal : mine(key, directory)) {
        views.append(QJsonObject{{QStringLiteral("terminal"), terminal->name},
                                 {QStringLiteral("live"), terminal->isOpen()},
                                 {QStringLiteral("path"), terminal->path},
                                 {QStringLiteral("scrollback"), terminal->scrollback},
                                 {QStringLiteral("busy"), terminal->busy()},
                                 {QStringLiteral("shell"), terminal->hasShell ? QStringLiteral("pty") : QStringLiteral("tool")}});
    }
    return views;
}

AgentTerminals::TerminalPtr AgentTerminals::toolEntry(const QString &key, const QString &tool)
{
    if (auto terminal = find(key, tool))
        return terminal;
    auto terminal = std::make_shared<AgentTerminal>();
    terminal->name = tool;
    m_people[key].append(terminal);
    return terminal;
}

void AgentTerminals::working(const QString &key, const QString &tool, bool busy)
{
    const auto terminal = toolEntry(key, tool);
    if (terminal->hasShell)
        return;
    terminal->toolBusy = busy;
    Q_EMIT terminalEvent(key, tool,
                         QVariantMap{{QStringLiteral("event"), QStringLiteral("busy")}, {QStringLiteral("busy"), busy}});
}

void AgentTerminals::note(const QString &key, const QString &tool, const std::optional<QString> &command,
                          const std::optional<QString> &output)
{
    const auto terminal = toolEntry(key, tool);
    if (terminal->hasShell)
        return;
    QString text;
    if (command)
        text = QStringLiteral("\x1b[1;36m$ ") + *command + QStringLiteral("\x1b[0m\n");
    if (output)
        text += *output;
    if (text.isEmpty())
        return;
    terminal->record(text);
    Q_EMIT terminalEvent(key, tool,
                         QVariantMap{{QStringLiteral("event"), QStringLiteral("output")}, {QStringLiteral("data"), text}});
}

void AgentTerminals::prune(const std::function<bool(const QString &key, const QString &directory)> &keep)
{
    for (auto &[key, terminals] : m_people) {
        const auto all = terminals;
        for (const auto &terminal : all) {
            if (terminal->hasShell && (!terminal->session || !keep(key, terminal->session->directory())))
                remove(key, terminal);
        }
    }
}

void AgentTerminals::closeAll(const std::optional<QString> &key)
{
    for (auto it = m_people.begin(); it != m_people.end();) {
        if (key && it->first != *key) {
            ++it;
            continue;
        }
        for (const auto &terminal : it->second)
            retire(terminal);
        it = m_people.erase(it);
    }
}
