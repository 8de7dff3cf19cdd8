#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ComputerPage;
class ComputerSettings;
class DesktopRequests;
class DraftPrompts;

// The page's two ways to put local information into a chat draft, each only after
// the user said yes natively: the computer's basic specs and one picked text file.
// Each answers its request once, or not at all when the page is gone.
class ChatDraftRequests final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatDraftRequests)

public:
    // Brings the main window forward; false when there is no window any more.
    using BringForward = std::function<bool()>;

    // `settings` may be null: a host without computer settings ignores every request.
    // `desktop` holds the desktop-change flag the file picker shares with desktop changes.
    ChatDraftRequests(ComputerPage &page, ComputerSettings *settings, DesktopRequests &desktop, DraftPrompts &prompts,
        BringForward bringForward, QObject *parent = nullptr);

    // "system-specs", answered with "receiveSystemSpecs".
    QCoro::Task<> readSpecs(QString page, QString id);
    // "choose-text-file", answered with "receiveTextFile".
    QCoro::Task<> chooseTextFile(QString page, QString id);

    // Where the questions are asked from now on (a stand-in in tests).
    void usePrompts(DraftPrompts &prompts) { m_prompts = &prompts; }
    bool specsOpen() const { return m_specsOpen; }

private:
    QCoro::Task<> askForSpecs(QString page, QString id);
    QCoro::Task<> pickFile(QString page, QString id);
    // Nothing when the request may go on; otherwise the reply to send, or an empty
    // object when none is sent.
    QCoro::Task<std::optional<QJsonObject>> refusal(QString page);
    // Answers (through `function`) or drops a request the page may not make now; true
    // when it did, so the request goes no further.
    QCoro::Task<bool> turnedAway(QString page, QString id, QString function);
    bool enabled() const;
    QCoro::Task<bool> stillAllowed(QString page);
    QCoro::Task<> reply(QString page, QString id, QJsonObject result, QString function);

    ComputerPage &m_page;
    QPointer<ComputerSettings> m_settings;
    DesktopRequests &m_desktop;
    DraftPrompts *m_prompts;
    BringForward m_bringForward;
    bool m_specsOpen = false;
};
