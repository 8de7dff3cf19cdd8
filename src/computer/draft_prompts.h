#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The native questions behind putting local information into a chat draft: a yes or
// no, and the pick of one file. Both are modal over the main window and answered
// asynchronously, so the rest of the client keeps running while they are open.
class DraftPrompts {
public:
    struct Question final {
        QString title;
        QString text;
        QString cancel;
        QString accept; // the filled, default button
    };

    virtual ~DraftPrompts() = default;

    // True only when the user chose `accept`.
    virtual QCoro::Task<bool> confirm(Question question) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseOpenFile() = 0;
};
