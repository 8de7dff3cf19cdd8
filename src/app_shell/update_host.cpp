#include "app_shell/update_host.h"

#include "app_shell/shell_host.h"
#include "app_shell/update_banner.h"
#include "desktop/desktop_settings.h"
#include "platform/url_opener.h"
#include "updater/update_texts.h"
#include "updater/updater.h"

UpdateHost::UpdateHost(Updater &updater, DesktopSettings &settings, ShellHost *shell, UrlOpener &opener,
    QUrl downloadPage, UpdateBanner &banner, QObject *parent)
    : QObject(parent)
    , m_updater(&updater)
    , m_settings(settings)
    , m_shell(shell)
    , m_opener(opener)
    , m_downloadPage(std::move(downloadPage))
    , m_banner(&banner)
{
}

void UpdateHost::startUpdates()
{
    if (m_started || m_disposed || !m_updater)
        return;
    m_started = true;
    connect(m_updater, &Updater::stateChanged, this, &UpdateHost::onUpdateState);
    if (m_settings.autoUpdate())
        m_updater->start();
}

void UpdateHost::dispose()
{
    m_disposed = true;
    if (m_updater)
        disconnect(m_updater, nullptr, this, nullptr);
}

void UpdateHost::onUpdateState()
{
    if (!m_updater)
        return;
    const auto &state = m_updater->state();
    const bool announce = state.stage == UpdateStage::ready || (state.stage == UpdateStage::idle && state.manual);
    if (m_disposed || !announce || !state.version || *state.version == m_announced || !m_banner)
        return;
    const auto version = *state.version;
    m_announced = version;
    if (state.manual) {
        const auto notice = updateTexts::availableNotice(version);
        notify(notice.title, notice.body);
        m_banner->showBanner(updateTexts::availableBanner(version), QStringLiteral("Download"),
            [this] { m_opener.openExternal(m_downloadPage); });
        return;
    }
    const auto notice = updateTexts::readyNotice(version);
    notify(notice.title, notice.body);
    m_banner->showBanner(
        updateTexts::readyBanner(version), QStringLiteral("Restart now"), [updater = m_updater] {
            if (updater)
                updater->install(true);
        });
}

QCoro::Task<> UpdateHost::checkForUpdates()
{
    if (!m_updater)
        co_return;
    QPointer self(this);
    const auto version = co_await m_updater->checkAndDownload();
    if (!self || m_disposed || version || !m_updater)
        co_return;
    const auto notice = m_updater->state().stage == UpdateStage::failed
        ? updateTexts::checkFailedNotice()
        : updateTexts::upToDateNotice(m_updater->version());
    notify(notice.title, notice.body);
}

void UpdateHost::notify(const QString &title, const QString &body)
{
    if (m_shell)
        m_shell->notify(title, body, {});
}
