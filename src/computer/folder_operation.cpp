#include "computer/folder_operation.h"

#include "computer/folder_actions.h"
#include "computer/folder_path.h"
#include "config/json_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>

namespace {
const QString kNotOperation = QStringLiteral("Expected a folder operation.");
const QString kInvalid = QStringLiteral("Invalid folder operation.");
const QString kBadDestination = QStringLiteral("Choose a destination inside the selected folder.");
const QString kNotCopyable = QStringLiteral("Copy a regular file or move a file or folder.");
const QString kDestinationExists = QStringLiteral("The destination already exists.");
const QString kStopped = QStringLiteral("Desktop request cancelled or permission changed.");

constexpr std::array<std::pair<const char16_t *, FolderAction>, 8> kActions { {
    { u"list", FolderAction::list },
    { u"read", FolderAction::read },
    { u"write", FolderAction::write },
    { u"mkdir", FolderAction::mkdir },
    { u"copy", FolderAction::copy },
    { u"move", FolderAction::move },
    { u"remove", FolderAction::remove },
    { u"pwd", FolderAction::pwd },
} };


std::optional<FolderAction> actionFromName(const QString &name)
{
    for (const auto &[actionName, action] : kActions) {
        if (name == QStringView(actionName))
            return action;
    }
    return std::nullopt;
}

bool absent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}
bool movesOrCopies(FolderAction action)
{
    return action == FolderAction::copy || action == FolderAction::move;
}

bool isShortText(const QJsonValue &value)
{
    return value.isString() && value.toString().size() <= FolderOperation::kMaxPath;
}

std::optional<QString> pathRefusal(const FolderOperation &operation)
{
    if (!(operation.action == FolderAction::list && operation.path == u".")) {
        if (auto refusal = relativePathRefusal(operation.path))
            return refusal;
    }
    if (movesOrCopies(operation.action))
        return relativePathRefusal(operation.to);
    return std::nullopt;
}

Result<QString> described(const Result<Done> &result, const QString &text)
{
    if (!result)
        return Failure{result.error()};
    return text;
}

QCoro::Task<Result<QString>> moveOrCopy(FolderOperation operation, const UniqueFd &root, QString directory,
    FolderEntry source, std::optional<struct stat> status, FolderActions::StillAllowed stillAllowed)
{
    auto destination = resolveInFolder(root, directory, operation.to);
    if (!destination)
        co_return Failure{destination.error()};
    if (destination->status())
        co_return Failure{kDestinationExists};
    if (!stillAllowed())
        co_return Failure{FolderActions::kPermissionChanged};
    const bool copying = operation.action == FolderAction::copy;
    const auto what = operation.path + QStringLiteral(" to ") + operation.to;
    const auto verb = copying ? QStringLiteral("Copied") : QStringLiteral("Moved");
    if (status && S_ISREG(status->st_mode) && copying) {
        const auto copied
            = co_await FolderActions::copy(std::move(source), std::move(destination).value(), std::move(stillAllowed));
        co_return described(copied, verb + u' ' + what);
    }
    const bool folderMove
        = status && S_ISDIR(status->st_mode) && !copying && !operation.to.startsWith(operation.path + u'/');
    if (!(status && S_ISREG(status->st_mode)) && !folderMove)
        co_return Failure{kNotCopyable};
    co_return described(FolderActions::rename(source, *destination), verb + u' ' + what);
}

QCoro::Task<Result<QString>> perform(
    FolderOperation operation, QString directory, FolderActions::StillAllowed stillAllowed)
{
    const auto root = openFolder(directory);
    if (!root)
        co_return Failure{root.error()};
    auto target = resolveInFolder(*root, directory, operation.path);
    if (!target)
        co_return Failure{target.error()};
    if (!stillAllowed())
        co_return Failure{kStopped};
    const auto status = target->status();
    if (!stillAllowed())
        co_return Failure{FolderActions::kPermissionChanged};
    const auto &path = operation.path;
    switch (operation.action) {
    case FolderAction::pwd:
        co_return directory;
    case FolderAction::list:
        co_return FolderActions::list(*target, status);
    case FolderAction::read:
        co_return FolderActions::read(*target, status);
    case FolderAction::write:
        co_return described(
            FolderActions::write(*target, status, operation.text, stillAllowed), QStringLiteral("Saved ") + path);
    case FolderAction::mkdir:
        co_return described(
            FolderActions::makeDirectory(*target, status, stillAllowed), QStringLiteral("Created ") + path);
    case FolderAction::remove:
        co_return described(FolderActions::remove(*target, status), QStringLiteral("Removed ") + path);
    case FolderAction::copy:
    case FolderAction::move:
        co_return co_await moveOrCopy(operation, *root, directory, std::move(target).value(), status, stillAllowed);
    }
    co_return Failure{QString()};
}
} // namespace

Result<FolderOperation> FolderOperation::parse(const QString &json)
{
    const auto value = readJsonValue(json);
    if (!value)
        return Failure{value.error()};
    const auto object = value->toObject();
    const auto op = object.value(QLatin1String("op"));
    if (!value->isObject() || !op.isString())
        return Failure{kNotOperation};
    FolderOperation operation;
    const auto action = actionFromName(op.toString());
    if (action == FolderAction::pwd)
        return operation;
    const auto path = object.value(QLatin1String("path"));
    if (!action || (!absent(path) && !isShortText(path)))
        return Failure{kInvalid};
    operation.action = *action;
    if (!absent(path))
        operation.path = path.toString();
    const auto text = object.value(QLatin1String("text"));
    if (operation.action == FolderAction::write) {
        if (!text.isString())
            return Failure{kInvalid};
        operation.text = text.toString();
    }
    if (movesOrCopies(operation.action)) {
        const auto to = object.value(QLatin1String("to"));
        if (!isShortText(to))
            return Failure{kBadDestination};
        operation.to = to.toString();
    }
    if (const auto refusal = pathRefusal(operation))
        return Failure{*refusal};
    return operation;
}

bool FolderOperation::needsReview(WorkerMode mode) const
{
    switch (mode) {
    case WorkerMode::auto_:
        return action != FolderAction::read && action != FolderAction::list && action != FolderAction::pwd;
    case WorkerMode::edits:
        return false;
    case WorkerMode::manual:
    case WorkerMode::plan:
        break;
    }
    return true;
}

QCoro::Task<Result<QString>> FolderOperation::run(QString directory, std::function<bool()> stillAllowed) const
{
    // The operation is copied into the coroutine: the caller's object may go first.
    return perform(*this, std::move(directory), std::move(stillAllowed));
}
