#pragma once

#include "computer/terminal_step.h"
#include "config/result.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class OneShot;
class ShellSession;
struct AgentTerminal;

// Every digital person's named terminals, each a shell in the person's working
// directory, plus shell-less "tool" entries that show assistant runs. The person
// drives them with terminal steps and reads plain-text reports; the user watches and
// types into the same terminals on the page. Persons are identified by person key.
//
// Failures: an error with a message is for the person or the page; an empty error
// means the shell could not be started and the caller answers with its own fixed text.
class AgentTerminals final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AgentTerminals)

public:
    static constexpr int kMaxOpen = 6;
    static constexpr std::chrono::milliseconds kStartWait{15000};
    static constexpr std::chrono::milliseconds kReadWaitLimit{5000};
    static constexpr std::chrono::milliseconds kStopWait{3000};
    static constexpr int kDefaultColumns = 100;
    static constexpr int kDefaultRows = 30;

    explicit AgentTerminals(QObject *parent = nullptr);
    ~AgentTerminals() override;

    // Runs one step for the person `key` working in `directory`; the value is the reply.
    QCoro::Task<Result<QString>> handle(QString key, QString directory, TerminalStep step);

    // The live view: starts the terminal (or resizes a running one) and announces it.
    QCoro::Task<Result<Done>> open(QString key, QString directory, QString name, int columns, int rows);
    // Types into an open terminal; false when there is none.
    bool input(const QString &key, const QString &name, const QString &text);
    void resize(const QString &key, const QString &name, int rows, int columns);
    void interrupt(const QString &key, const QString &name);
    // Removes the entry and closes its shell.
    void close(const QString &key, const QString &name);
    // One map per entry: "terminal", "live", "path", "scrollback", "busy", "shell".
    QJsonArray views(const QString &key, const QString &directory);
    // The person's open terminals.
    QStringList names(const QString &key) const;

    // Assistant runs show as a tool entry named after the tool.
    void working(const QString &key, const QString &tool, bool busy);
    void note(const QString &key, const QString &tool, const std::optional<QString> &command,
              const std::optional<QString> &output);

    // Closes every shell for which keep(person key, starting directory) is false.
    void prune(const std::function<bool(const QString &key, const QString &directory)> &keep);
    // Closes the person's shells (everybody's without a key) and forgets their entries.
    void closeAll(const std::optional<QString> &key = std::nullopt);

Q_SIGNALS:
    // "opened", "output", "busy", "path" or "exit" under "event", with its keys. A map of
    // variants, so output text is passed on without conversion.
    void terminalEvent(const QString &key, const QString &name, const QVariantMap &event);

private:
    using TerminalPtr = std::shared_ptr<AgentTerminal>;

    QList<TerminalPtr> &mine(const QString &key, const QString &directory);
    TerminalPtr find(const QString &key, const QString &name) const;
    TerminalPtr openTerminal(const QString &key, const QString &name) const;
    QStringList openNames(const QString &key) const;
    TerminalPtr toolEntry(const QString &key, const QString &tool);
    QCoro::Task<Result<TerminalPtr>> start(QString key, QString name, QString directory, TerminalPtr existing,
                                           int columns, int rows);
    void watch(const QString &key, const TerminalPtr &terminal, const std::shared_ptr<OneShot> &started);
    void remove(const QString &key, const TerminalPtr &terminal);
    void retire(const TerminalPtr &terminal);
    void announce(const QString &key, const TerminalPtr &terminal, bool busy);

    QCoro::Task<Result<QString>> run(QString key, QString directory, TerminalStep step);
    QCoro::Task<QString> read(TerminalPtr terminal, std::chrono::milliseconds wait);
    QCoro::Task<QString> stop(TerminalPtr terminal);
    QString closeStep(const QString &key, const QString &name);
    QString list(const QString &key) const;
    static QCoro::Task<> settle(TerminalPtr terminal, std::chrono::milliseconds limit);
    static QString report(AgentTerminal &terminal);

    std::map<QString, QList<TerminalPtr>> m_people;
};
