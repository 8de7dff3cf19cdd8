#include "computer/workspace_environment.h"

#include "computer/computer_settings.h"
#include "computer/host_tools.h"

#include <QFileInfo>

namespace {
const QString kNoPerson = QStringLiteral("Select a person in the current workspace.");
const QString kChanged = QStringLiteral("The active person or workspace changed. Open Environment again.");

// The person's name when the page's account is `scope`, the person is among its
// people and computer access is on.
std::optional<QString> personName(const std::optional<EnvironmentScope> &loaded, const QString &scope,
    const QString &personId, const QPointer<ComputerSettings> &settings)
{
    if (!loaded || loaded->scope != scope || !loaded->people.contains(personId) || !settings || !settings->enabled())
        return std::nullopt;
    return loaded->people.value(personId);
}
} // namespace

QCoro::Task<Result<Done>> choosePersonFolder(
    QPointer<ComputerSettings> settings, QString scope, QString personId, EnvironmentLoader load, FolderPicker pick)
{
    const auto before = co_await load(true);
    const auto name = personName(before, scope, personId, settings);
    if (!name)
        co_return Failure { kNoPerson };
    const auto key = ComputerSettings::personKey(scope, personId);
    const auto current = settings->folder(key).value_or(QString());
    const auto chosen = co_await pick(QStringLiteral("Allow access for ") + *name, current);
    if (!chosen)
        co_return Done {};
    const auto resolved = QFileInfo(*chosen).canonicalFilePath();
    if (resolved.isEmpty() || !QFileInfo(resolved).isDir())
        co_return Failure { QString() };
    const auto after = co_await load(true);
    if (!personName(after, scope, personId, settings))
        co_return Failure { kChanged };
    settings->grantFolder(key, resolved);
    co_return Done {};
}

QCoro::Task<Result<Done>> openWorkspaceDirectory(HostTools &host, QString directory, bool terminal)
{
    const QFileInfo info(directory);
    // A folder swapped for a link since it was granted could lead anywhere.
    if (!info.isDir() || info.isSymLink() || info.canonicalFilePath() != directory)
        co_return Failure { QStringLiteral("The folder moved. Select it again.") };
    if (terminal) {
        const auto opened = co_await host.openTerminalIn(directory);
        if (!opened)
            co_return Failure { QStringLiteral("Could not open a system terminal.") };
        co_return Done {};
    }
    const auto shown = co_await host.openFileManager(directory);
    if (!shown)
        co_return Failure { QStringLiteral("The file manager could not open the folder.") };
    co_return Done {};
}
