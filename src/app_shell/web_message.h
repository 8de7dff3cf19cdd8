#pragma once

#include "copilot/copilot_credentials.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <variant>

// Page-to-native messages on the "OlvaNative" channel, parsed and checked. Each struct
// is one message kind whose checks all passed; `page` is always the current page token
// where the kind requires one. Reading is lenient: a missing member or one of the wrong
// type takes its default, where that is not a reason to drop.

// What the parser needs to know of the web host's state.
struct WebMessageContext {
    std::optional<QString> pageToken;
    // True when a scope request under the id is pending and not yet completed.
    std::function<bool(const QString &id)> hasScopeRequest;
    // True when a credentials request under the id is pending and not yet completed.
    std::function<bool(const QString &id)> hasCredentialsRequest;
    // The navigation policy's in-app test, for the notification's click target.
    std::function<bool(const QString &url)> isInApp;
};

struct PersonPanelMessage {
    QString page;
    QString scope;
    QJsonObject packet;
};

struct PersonCompanionMessage {
    QString page;
    QString id;
    QString scope;
    QJsonValue selection;
};

struct EnvironmentScope {
    QMap<QString, QString> people; // person id -> name
    QString scope;
};

// Completes the pending scope request `id` (it stays registered: the requester removes
// it). No scope means the page could not tell.
struct EnvironmentScopeAnswer {
    QString id;
    std::optional<EnvironmentScope> scope;
};

struct CopilotMessage {
    QString page;
    QString action;
    std::optional<QString> section;
    std::optional<QString> key;
    QJsonValue value;
    std::optional<QString> name;
};

// Removes the pending credentials request `id` and completes it; no credentials means
// the page could not give them.
struct CopilotCredentialsAnswer {
    QString id;
    std::optional<CopilotCredentials> credentials;
};

struct ComputerSettingsMessage {
    QString page;
    QJsonValue workerId; // as sent
    QJsonValue name; // as sent
};

struct WorkspaceEnvironmentMessage {
    QString page;
    QString id;
    QString worker;
    QString scope;
    std::optional<QString> address;
    std::optional<QString> open;
    std::optional<QString> mode;
    bool choose = false;
    bool clear = false;
};

struct ShellMessage {
    QString page;
    QString worker;
    QString scope;
    QString action; // "open", "input", "resize", "interrupt", "close" or "list"
    std::optional<QString> text;
    QString terminal; // "main" when the page named none

    // Input, resize and interrupt run one after another in arrival order.
    bool queued() const;
};

// Never acted on on this platform.
struct ReadAloudMessage {
    std::optional<QString> page;
    std::optional<QString> id;
};

struct StopReadAloudMessage {
    QString page;
    std::optional<QString> id;
};

struct CancelVoiceTerminalMessage {
    QString page;
    QString id;
};

// "terminal" and "voice-terminal" take the same path.
struct TerminalMessage {
    QString page;
    QString id;
    QString worker;
    QString scope;
    QString command;
    QString reason; // at most 1000 characters
    bool voice = false;
};

struct ChooseTextFileMessage {
    QString page;
    QString id;
};

struct SystemSpecsMessage {
    QString page;
    QString id;
};

// Any page may send it; show it only from a window with a desktop shell, as plain text.
struct NotifyMessage {
    QString title; // "Olva" when the page sent none or only blanks
    QString body;
    std::optional<QString> clickUrl; // set only when the page's url is in-app
};

struct DroppedWebMessage { };

using ParsedWebMessage = std::variant<DroppedWebMessage, PersonPanelMessage, PersonCompanionMessage,
    EnvironmentScopeAnswer, CopilotMessage, CopilotCredentialsAnswer, ComputerSettingsMessage,
    WorkspaceEnvironmentMessage, ShellMessage, ReadAloudMessage, StopReadAloudMessage, CancelVoiceTerminalMessage,
    TerminalMessage, ChooseTextFileMessage, SystemSpecsMessage, NotifyMessage>;

// Channel texts longer than this are dropped unread.
inline constexpr qsizetype maxWebMessageLength = 1024 * 1024;

// Parses one channel text and applies its kind's checks in order; the first failing
// check drops it.
ParsedWebMessage parseWebMessage(QStringView text, const WebMessageContext &context);

// 64 lower-case hexadecimal characters: the account scope the bridge computes.
bool isValidScope(const QJsonValue &value);

