#pragma once

#include "config/result.h"
#include "updater/update_limits.h"
#include "updater/update_manifest.h"
#include "updater/update_state.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class UpdateInstaller;

// Keeps the application current: reads the site's manifest, downloads a newer build
// into a private folder, verifies it, holds it ready and installs it on request.
class Updater final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Updater)

public:
    static constexpr std::chrono::seconds kCheckInterval { 14'400 };

    Updater(QString version, QUrl siteOrigin, std::unique_ptr<UpdateInstaller> installer, QObject *parent = nullptr);
    ~Updater() override;

    const QString &version() const { return m_version; }
    const UpdateState &state() const { return m_state; }
    bool holdsDownload() const { return m_info && m_file; }
    const UpdateInstaller &installer() const { return *m_installer; }

    // The version of a build that is ready, downloading or available by hand, or
    // nothing. A check started while another runs returns that one's result.
    QCoro::Task<std::optional<QString>> checkAndDownload();
    // Checks now and every four hours for the life of the process.
    void start();
    // Installs the held download: checks it once more, starts the install script and
    // ends the process. Returns the failure (also published as `failed`), or nothing when
    // no download is held.
    QCoro::Task<std::optional<QString>> install(bool relaunch = true);

    // Run, in order, before an install ends the process (save preferences, end Copilot).
    void addBeforeExit(std::function<QCoro::Task<>()> step);
    // How the process ends after the install script started (default: leave the event
    // loop with 0).
    void setExitProcess(std::function<void()> exitProcess) { m_exitProcess = std::move(exitProcess); }
    void setLimits(UpdateLimits limits) { m_limits = limits; }

Q_SIGNALS:
    void stateChanged();
    void checkFinished(const QString &version);

private:
    QCoro::Task<std::optional<QString>> runCheck();
    QCoro::Task<Result<QString>> download(UpdateFile file);
    QCoro::Task<bool> verified(const QString &path, const QString &sha256);
    Result<Done> runHelper(const QString &download, bool relaunch);
    void publish(UpdateState state);
    QString fail(const QString &error);

    QString m_version;
    QUrl m_siteOrigin;
    std::unique_ptr<UpdateInstaller> m_installer;
    UpdateState m_state;
    std::optional<UpdateInfo> m_info;
    std::optional<QString> m_file;
    UpdateLimits m_limits;
    QTimer m_timer;
    bool m_checking = false;
    std::vector<std::function<QCoro::Task<>()>> m_beforeExit;
    std::function<void()> m_exitProcess;
};
