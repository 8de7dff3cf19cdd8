#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

class AgentTerminals;
class ComputerPage;
class ComputerSettings;

// A terminal size as the page writes it: "rows,columns".
struct ShellSize final {
    int rows = 0;
    int columns = 0;
    bool operator==(const ShellSize &) const = default;
};

// Rows 2..500 and columns 2..1000, else no size.
std::optional<ShellSize> parseShellSize(const QString &text);

// The page's live terminal view: runs the page's "shell" actions on the persons'
// terminals and sends every terminal event to the page as a "receiveShell" call, one
// call after another. Output goes out at most once per kOutputInterval; what a terminal
// prints meanwhile joins its waiting call. Also remembers the worker label last seen per person key, by
// which events are addressed. Terminals outlive the documents that watch them, so an
// event, list or reply about a terminal reaches the page only while the page's
// confirmed account scope is the terminal's: another account's terminals run on
// unseen until their account is confirmed on the page again.
class LiveShell final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LiveShell)

public:
    // About thirty output calls a second at most, however fast terminals print.
    static constexpr std::chrono::milliseconds kOutputInterval { 34 };
    // Monotonic milliseconds.
    using Clock = std::function<qint64()>;

    // `settings` may be null: a host without computer settings ignores every action.
    LiveShell(ComputerPage &page, ComputerSettings *settings, AgentTerminals &terminals, QObject *parent = nullptr);
    ~LiveShell() override;

    // One "shell" message that passed the dispatcher's checks; `terminal` is "main"
    // when the message named none.
    QCoro::Task<> handle(
        QString page, QString worker, QString scope, QString action, std::optional<QString> text, QString terminal);

    // Every "terminal" and "shell" message of a person records its label here.
    void rememberLabel(const QString &key, const QString &label);
    std::optional<QString> labelFor(const QString &key) const;

    // Closes the shells whose person may no longer use the computer or whose working
    // directory changed. Call after every change of the computer settings.
    void prune();
    // Closes every shell. Call when the web host is disposed.
    void closeAll();

    // Cancels the assistant run registered under person key + "/" + tool id, if any;
    // called before "interrupt" and "close" of the terminal of that name.
    void setAssistantRunCanceller(std::function<void(const QString &runKey)> cancel);
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    // Where an answer goes: the document and, for anything about a terminal, the
    // account scope the document must have confirmed.
    struct Address {
        QString page;
        std::optional<QString> scope;
        QString label;
    };
    struct Outgoing {
        QString page;
        std::optional<QString> scope;
        QVariantMap result;
        // Output keeps its text apart while it waits, so later output joins it without
        // being copied: the pieces are written into the reply one after another.
        bool isOutput = false;
        QStringList data;
    };

    QCoro::Task<> act(
        Address to, QString key, QString directory, QString action, std::optional<QString> text, QString terminal);
    QCoro::Task<> openTerminal(
        Address to, QString key, QString directory, std::optional<QString> text, QString terminal);
    bool allowed(const QString &key) const;
    bool confirmedFor(const std::optional<QString> &scope) const;
    void replyError(const Address &to, const QString &terminal, const QString &message);
    void onTerminalEvent(const QString &key, const QString &name, const QVariantMap &event);
    void send(QString page, std::optional<QString> scope, QVariantMap result);
    Outgoing *waitingOutput(const Outgoing &output);
    qint64 outputWait() const;
    QCoro::Task<> drain();

    ComputerPage &m_page;
    QPointer<ComputerSettings> m_settings;
    AgentTerminals &m_terminals;
    QHash<QString, QString> m_labels;
    std::function<void(const QString &)> m_cancelAssistantRun;
    QList<Outgoing> m_outbox;
    bool m_sending = false;
    Clock m_clock;
    std::optional<qint64> m_lastOutputAt;
    QTimer m_outputPace;
};
