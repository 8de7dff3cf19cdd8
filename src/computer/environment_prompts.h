#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The questions the environment changes ask the user: a confirmation and the system's
// folder picker. Both are modal to the main window without stopping its event loop.
class EnvironmentPrompts {
public:
    virtual ~EnvironmentPrompts() = default;

    // True only from the confirming button; "Cancel", Escape and closing give false.
    virtual QCoro::Task<bool> confirm(QString title, QString text, QString confirmText) = 0;
    // The folder the user picked, or nothing when they cancelled. `initialDirectory`
    // may be empty.
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QString acceptText, QString initialDirectory) = 0;
};
