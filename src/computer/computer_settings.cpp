#include "computer/computer_settings.h"

#include "config/preferences_store.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {
const QString kEnabled = QStringLiteral("computer.enabled");
const QString kTerminalApproved = QStringLiteral("computer.terminalApproved");
const QString kFolderPrefix = QStringLiteral("computer.personFolder.");
const QString kWorktreePrefix = QStringLiteral("computer.personWorktree.");
const QString kModePrefix = QStringLiteral("computer.mode.");

QString compactJson(const QStringList &items)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(items)).toJson(QJsonDocument::Compact));
}
} // namespace

ComputerSettings::ComputerSettings(PreferencesStore &store, QObject *parent) : QObject(parent), m_store(store) {}

QString ComputerSettings::personKey(const QString &scope, const QString &workerId)
{
    return compactJson({scope, workerId});
}

std::optional<QString> ComputerSettings::workerId(const QString &label)
{
    // \z, not $: a label ending in a line break has no id.
    static const QRegularExpression suffix(QStringLiteral(R"( \(([^()\r\n]+)\)\z)"));
    const auto match = suffix.match(label);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

bool ComputerSettings::enabled() const { return m_store.boolValue(kEnabled).value_or(false); }

void ComputerSettings::setEnabled(bool value)
{
    m_store.setBool(kEnabled, value);
    if (!value)
        m_store.remove(kTerminalApproved);
    Q_EMIT changed();
}

std::optional<QString> ComputerSettings::folder(const QString &key) const
{
    return m_store.stringValue(kFolderPrefix + key);
}

std::optional<PersonWorktree> ComputerSettings::worktree(const QString &key) const
{
    const auto stored = m_store.stringListValue(kWorktreePrefix + key);
    if (!stored || stored->size() != 2 || !QFileInfo(stored->at(0)).isDir())
        return std::nullopt;
    return PersonWorktree{stored->at(1), stored->at(0)};
}

std::optional<QString> ComputerSettings::directory(const QString &key) const
{
    auto granted = folder(key);
    if (!granted)
        return std::nullopt;
    if (const auto own = worktree(key))
        return own->directory;
    return granted;
}

bool ComputerSettings::canUseComputer(const QString &key) const { return enabled() && directory(key).has_value(); }

QString ComputerSettings::modeKey(const QString &scope, const QString &label)
{
    if (const auto id = workerId(label))
        return compactJson({scope, QStringLiteral("agent"), *id});
    return compactJson({scope, QStringLiteral("legacy"), label});
}

WorkerMode ComputerSettings::mode(const QString &scope, const QString &label) const
{
    if (const auto stored = m_store.stringValue(kModePrefix + modeKey(scope, label))) {
        if (const auto mode = workerModeFromName(*stored))
            return *mode;
    }
    const auto id = workerId(label);
    if (id && directory(personKey(scope, *id)))
        return WorkerMode::edits;
    return WorkerMode::manual;
}

void ComputerSettings::grantFolder(const QString &key, const QString &path)
{
    m_store.remove(kWorktreePrefix + key);
    m_store.setString(kFolderPrefix + key, path);
    Q_EMIT changed();
}

void ComputerSettings::revokeFolder(const QString &key)
{
    m_store.remove(kWorktreePrefix + key);
    m_store.remove(kFolderPrefix + key);
    Q_EMIT changed();
}

void ComputerSettings::setWorktree(const QString &key, const std::optional<PersonWorktree> &worktree)
{
    if (worktree)
        m_store.setStringList(kWorktreePrefix + key, {worktree->directory, worktree->branch});
    else
        m_store.remove(kWorktreePrefix + key);
    Q_EMIT changed();
}

void ComputerSettings::setMode(const QString &scope, const QString &label, WorkerMode mode)
{
    m_store.setString(kModePrefix + modeKey(scope, label), workerModeName(mode));
    Q_EMIT changed();
}
