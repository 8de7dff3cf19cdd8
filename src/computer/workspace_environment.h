#pragma once

#include "app_shell/web_message.h"
#include "config/result.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class ComputerSettings;
class HostTools;

// Asks the page for its account scope, and its people when `includePeople`; nothing
// when the page could not tell in time or changed meanwhile.
using EnvironmentLoader = std::function<QCoro::Task<std::optional<EnvironmentScope>>(bool includePeople)>;
// The system's folder picker with its confirm button's text and the folder it starts
// in; nothing when the user cancelled (or nobody can ask any more).
using FolderPicker = std::function<QCoro::Task<std::optional<QString>>(QString acceptText, QString initialDirectory)>;

// Lets the user pick the folder the person `personId` of `scope` may work in, with the
// system's folder picker, and grants it (links resolved; any worktree is dropped).
// Cancelling the picker changes nothing. Fails with a message when the page's account
// or people no longer match, before or after the picker.
QCoro::Task<Result<Done>> choosePersonFolder(
    QPointer<ComputerSettings> settings, QString scope, QString personId, EnvironmentLoader load, FolderPicker pick);

// Shows `directory` in a terminal window or in the file manager, once it is still the
// very directory it was granted as: a directory, not a link, at the same resolved path.
// Fails with a message.
QCoro::Task<Result<Done>> openWorkspaceDirectory(HostTools &host, QString directory, bool terminal);
