#include "updater/updater.h"

#include "updater/file_sha256.h"
#include "updater/update_fetch.h"
#include "updater/update_folder.h"
#include "updater/update_installer.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <cstdio>

namespace {
const QString kChecksumMismatch = QStringLiteral("the download did not match its checksum");

QUrl siteUrl(QUrl origin, const QString &path)
{
    origin.setPath(path);
    return origin;
}

bool replaceFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
} // namespace

Updater::Updater(QString version, QUrl siteOrigin, std::unique_ptr<UpdateInstaller> installer, QObject *parent)
    : QObject(parent)
    , m_version(std::move(version))
    , m_siteOrigin(std::move(siteOrigin))
    , m_installer(std::move(installer))
{
    connect(&m_timer, &QTimer::timeout, this, [this] { checkAndDownload(); });
}

Updater::~Updater() = default;

void Updater::start()
{
    if (m_timer.isActive())
        return;
    checkAndDownload();
    m_timer.start(kCheckInterval);
}

void Updater::addBeforeExit(std::function<QCoro::Task<>()> step)
{
    m_beforeExit.push_back(std::move(step));
}

QCoro::Task<std::optional<QString>> Updater::checkAndDownload()
{
    if (m_state.stage == UpdateStage::downloading || m_state.stage == UpdateStage::installing)
        co_return m_state.version;
    if (holdsDownload())
        co_return m_info->version;
    if (m_checking) {
        const QString version = co_await qCoro(this, &Updater::checkFinished);
        co_return version.isEmpty() ? std::nullopt : std::optional(version);
    }
    m_checking = true;
    QPointer self(this);
    const auto version = co_await runCheck();
    if (!self)
        co_return version;
    m_checking = false;
    Q_EMIT checkFinished(version.value_or(QString()));
    co_return version;
}

QCoro::Task<std::optional<QString>> Updater::runCheck()
{
    QPointer self(this);
    publish({ UpdateStage::checking });
    const auto manifest
        = co_await fetchManifest(siteUrl(m_siteOrigin, QStringLiteral("/downloads/app/latest.json")), m_limits);
    if (!self)
        co_return std::nullopt;
    if (!manifest.ok()) {
        fail(manifest.error());
        co_return std::nullopt;
    }
    const auto parsed = parseManifest(*manifest, m_version, m_installer->manifestKey());
    if (!parsed.ok()) {
        fail(parsed.error());
        co_return std::nullopt;
    }
    if (!*parsed) {
        publish({ UpdateStage::idle });
        co_return std::nullopt;
    }
    const auto info = **parsed;
    if (!m_installer->canInstallHere()) {
        publish({ UpdateStage::idle, info.version, 0, std::nullopt, true });
        co_return info.version;
    }
    m_info = info;
    publish({ UpdateStage::downloading, info.version });
    const auto file = co_await download(info.file);
    if (!self)
        co_return std::nullopt;
    if (!file.ok()) {
        fail(file.error());
        co_return std::nullopt;
    }
    m_file = *file;
    publish({ UpdateStage::ready, info.version, 1 });
    co_return info.version;
}

QCoro::Task<Result<QString>> Updater::download(UpdateFile file)
{
    const auto folder = privateUpdateFolder(m_installer->downloadBase());
    if (!folder.ok())
        co_return Failure { folder.error() };
    const auto target = *folder + u'/' + file.name;
    QPointer self(this);
    // Awaited as a statement of its own: GCC 12 miscompiles a co_await inside &&.
    bool kept = QFileInfo::exists(target);
    if (kept)
        kept = co_await verified(target, file.sha256);
    if (kept)
        co_return target;
    if (!self)
        co_return Failure { QStringLiteral("the update was cancelled") };
    // Written under a temporary name: the file name is only ever a verified build.
    const auto part = target + QStringLiteral(".part");
    const auto version = m_state.version;
    auto progress = [self, version](double fraction) {
        if (self)
            self->publish({ UpdateStage::downloading, version, fraction });
    };
    const auto got = co_await downloadFile(
        siteUrl(m_siteOrigin, QStringLiteral("/downloads/app/") + file.name), part, file.bytes, progress, m_limits);
    if (!got.ok() || got->sha256 != file.sha256) {
        QFile::remove(part);
        if (got.ok())
            QFile::remove(target);
        co_return Failure { got.ok() ? kChecksumMismatch : got.error() };
    }
    if (!replaceFile(part, target)) {
        QFile::remove(part);
        co_return Failure { QStringLiteral("could not keep the download") };
    }
    co_return target;
}

QCoro::Task<bool> Updater::verified(const QString &path, const QString &sha256)
{
    const auto actual = co_await fileSha256(path);
    co_return actual &&*actual == sha256;
}

QCoro::Task<std::optional<QString>> Updater::install(bool relaunch)
{
    if (!holdsDownload() || m_state.stage == UpdateStage::installing)
        co_return std::nullopt;
    QPointer self(this);
    const auto info = *m_info;
    const auto file = *m_file;
    publish({ UpdateStage::installing, info.version });
    // Checked again at the last moment: the file has waited on disk since its download.
    const bool intact = co_await verified(file, info.file.sha256);
    if (!self)
        co_return std::nullopt;
    if (!intact) {
        QFile::remove(file);
        m_file.reset();
        co_return fail(kChecksumMismatch);
    }
    const auto started = runHelper(file, relaunch);
    if (!started.ok())
        co_return fail(started.error());
    for (const auto &step : m_beforeExit) {
        co_await step();
        if (!self)
            co_return std::nullopt;
    }
    if (m_exitProcess)
        m_exitProcess();
    else
        QCoreApplication::exit(0);
    co_return std::nullopt;
}

Result<Done> Updater::runHelper(const QString &download, bool relaunch)
{
    const auto command = m_installer->prepare(download, relaunch);
    if (!command.ok())
        return Failure { command.error() };
    const auto folder = privateUpdateFolder(m_installer->downloadBase());
    if (!folder.ok())
        return Failure { folder.error() };
    const auto scriptPath = *folder + QStringLiteral("/apply.sh");
    QFile script(scriptPath);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate) || script.write(command->script.toUtf8()) < 0
        || !script.flush())
        return Failure { QStringLiteral("could not write the install script: ") + script.errorString() };
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStringList arguments { scriptPath, QString::number(QCoreApplication::applicationPid()) };
    arguments += command->arguments;
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), arguments))
        return Failure { QStringLiteral("could not start the install script") };
    return Done {};
}

void Updater::publish(UpdateState state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

QString Updater::fail(const QString &error)
{
    publish({ UpdateStage::failed, std::nullopt, 0, error });
    return error;
}
