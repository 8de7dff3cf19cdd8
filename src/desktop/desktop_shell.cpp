#include "desktop/desktop_shell.h"

#include "app_shell/app_shell.h"
#include "app_shell/companion_page.h"
#include "app_shell/copilot_page.h"
#include "app_shell/web_message_dispatcher.h"
#include "computer/desktop_requests.h"
#include "config/app_config.h"
#include "config/startup_trace.h"
#include "copilot/copilot_controller.h"
#include "copilot/copilot_overlay_host.h"
#include "copilot/copilot_settings.h"
#include "copilot/method_channel_capture.h"
#include "copilot/overlay/copilot_overlay_app.h"
#include "copilot/overlay/overlay_motion.h"
#include "desktop/companion/companion_window.h"
#include "desktop/copilot_introduction.h"
#include "desktop/desktop_companion.h"
#include "desktop/desktop_settings.h"
#include "desktop/launch_at_login.h"
#include "desktop/main_window.h"
#include "desktop/window_size.h"
#include "platform/overlay_window_flags.h"
#include "platform/platform_services.h"
#include "theme/app_icon.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QUuid>
#include <QWebEnginePage>

namespace {
const QString kOpen = QStringLiteral("open");
const QString kVoice = QStringLiteral("voice");
const QString kCopilotOverlay = QStringLiteral("copilot-overlay");
const QString kCopilotSession = QStringLiteral("copilot-session");
const QString kCopilotPause = QStringLiteral("copilot-pause");
const QString kUpdates = QStringLiteral("updates");
const QString kSettings = QStringLiteral("settings");
const QString kQuit = QStringLiteral("quit");

constexpr HotKey kCopilotOverlayKeys { HotKey::Control | HotKey::Option, Qt::Key_Space };
constexpr HotKey kCopilotPauseKeys { HotKey::Control | HotKey::Option, Qt::Key_P };
constexpr HotKey kCopilotAskKeys { HotKey::Control | HotKey::Option, Qt::Key_Return };
const QString kScreenQuestion = QStringLiteral("Look at my screen and help me with what I am working on.");

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString withKeys(const QString &label, const HotKey &keys)
{
    return label + QStringLiteral(" (") + hotKeyLabel(keys) + u')';
}

QList<TrayItem> trayItems()
{
    return {
        { kOpen, QStringLiteral("Open Olva") },
        { kVoice, withKeys(QStringLiteral("Talk to Olva"), DesktopShell::voiceHotKey().keys) },
        {},
        { kCopilotOverlay, withKeys(QStringLiteral("Show or hide Olva Copilot"), kCopilotOverlayKeys) },
        { kCopilotSession, QStringLiteral("Start or end a Copilot session") },
        { kCopilotPause, withKeys(QStringLiteral("Pause or resume capture"), kCopilotPauseKeys) },
        {},
        { kUpdates, QStringLiteral("Check for updates") },
        { kSettings, QStringLiteral("Settings…") },
        {},
        { kQuit, QStringLiteral("Quit Olva") },
    };
}

void call(const std::function<void()> &function)
{
    if (function)
        function();
}
} // namespace

DesktopShell::DesktopShell(
    DesktopSettings &settings, bool launchedInBackground, std::unique_ptr<PlatformServices> services)
    : m_settings(settings)
    , m_launchedInBackground(launchedInBackground)
    , m_services(std::move(services))
{
    if (!m_services)
        m_services = std::make_unique<PlatformServices>();
    m_companion = std::make_unique<DesktopCompanion>(settings, [&settings](const QString &channel) {
        CompanionWindow::Options options;
        options.reduceMotion = settings.reduceMotion();
        return std::make_unique<CompanionWindow>(channel, options);
    });
    m_companion->setCalls({ [this] { showWindow(); },
        [this](const QString &path) {
            if (m_app)
                m_app->navigate(path);
        },
        [this](const QString &personId) { openComputerSettings(personId, std::nullopt); } });
    if (auto *tray = m_services->tray.get()) {
        connect(tray, &Tray::itemClicked, this, &DesktopShell::onTrayMenuItemClick);
        connect(tray, &Tray::hostAppeared, this, &DesktopShell::onTrayHostAppeared);
    }
    if (auto *hotkeys = m_services->hotkeys.get()) {
        connect(hotkeys, &GlobalHotkeys::pressed, this, [this](const QString &id) { onHotKey(id, true); });
        connect(hotkeys, &GlobalHotkeys::released, this, [this](const QString &id) { onHotKey(id, false); });
    }
}

DesktopShell::~DesktopShell()
{
    // The page sides refer to the controller, settings and companion of this shell.
    delete m_copilotPage;
    if (m_app && m_companionPage)
        m_app->desktopRequests().setCompanionReviews(nullptr);
    delete m_companionPage;
}

const HotKeyDefinition &DesktopShell::voiceHotKey()
{
    static const HotKeyDefinition definition { newIdentifier(), { HotKey::Command | HotKey::Shift, Qt::Key_Space } };
    return definition;
}

const HotKeyDefinition &DesktopShell::floatingHotKey()
{
    static const HotKeyDefinition definition { newIdentifier(),
        { HotKey::Command | HotKey::Option | HotKey::Shift, Qt::Key_P } };
    return definition;
}

const HotKeyDefinition &DesktopShell::copilotOverlayHotKey()
{
    static const HotKeyDefinition definition { newIdentifier(), kCopilotOverlayKeys };
    return definition;
}

const HotKeyDefinition &DesktopShell::copilotPauseHotKey()
{
    static const HotKeyDefinition definition { newIdentifier(), kCopilotPauseKeys };
    return definition;
}

const HotKeyDefinition &DesktopShell::copilotAskHotKey()
{
    static const HotKeyDefinition definition { newIdentifier(), kCopilotAskKeys };
    return definition;
}

void DesktopShell::initWindow()
{
    m_window = std::make_unique<MainWindow>();
    const auto *screen = QGuiApplication::primaryScreen();
    const auto available = screen ? screen->availableGeometry() : QRect();
    m_window->setMinimumSize(kMinimumWidth, kMinimumHeight);
    m_window->resize(startWindowSize(m_settings.windowWidth(), m_settings.windowHeight(), available.size()));
    if (screen) {
        auto frame = QRect(QPoint(), m_window->size());
        frame.moveCenter(available.center());
        m_window->move(frame.topLeft());
    }
    connect(m_window.get(), &MainWindow::closeRequested, this, &DesktopShell::onWindowClose);
    connect(m_window.get(), &MainWindow::resized, this, &DesktopShell::onWindowResized);
    if (!m_launchedInBackground)
        showWindow();
}

void DesktopShell::attach(AppShell *app)
{
    m_app = app;
    attachSteps();
}

QCoro::Task<> DesktopShell::attachSteps()
{
    QPointer self(this);
    startupTrace("attach");
    m_notificationsReady = m_services->notifier && m_services->notifier->initialize(QStringLiteral("Olva"));
    startupTrace("attach: notifications");
    attachCompanionPage();
    if (m_settings.floatingPet() && !m_settings.companion())
        turnOnFloatingPerson();
    startupTrace("attach: companion");
    buildTray();
    startupTrace("attach: tray");
    if (m_services->hotkeys)
        m_services->hotkeys->unregisterAll();
    m_hotKeyActions.clear();
    applyVoiceShortcut();
    startupTrace("attach: voice hotkey");
    co_await attachCopilot();
    if (!self || m_quitting)
        co_return;
    startupTrace("attach: copilot");
    registerCopilotHotKeys();
    registerHotKey(floatingHotKey(), {}, [this] { toggleFloatingPerson(); });
    startupTrace("attached");
    Q_EMIT attached();
}

void DesktopShell::buildTray()
{
    auto *tray = m_services->tray.get();
    m_trayReady = tray && tray->show(trayIcon(), QStringLiteral("Olva"), trayItems());
}

void DesktopShell::onTrayHostAppeared()
{
    // From now on closing the window hides it instead of quitting.
    if (!m_trayReady && !m_quitting)
        buildTray();
}

void DesktopShell::notify(const QString &title, const QString &body, std::function<void()> onClick)
{
    if (!m_notificationsReady)
        return;
    m_services->notifier->show(title, body, [this, onClick = std::move(onClick)] {
        showWindow();
        call(onClick);
    });
}

void DesktopShell::showWindow()
{
    if (!m_window)
        return;
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void DesktopShell::openComputerSettings(const std::optional<QString> &workerId, const std::optional<QString> &name)
{
    showWindow();
    if (m_calls.openPersonEnvironment)
        m_calls.openPersonEnvironment(workerId, name);
    else
        call(m_calls.openPreferences);
}

void DesktopShell::startVoice()
{
    showWindow();
    call(m_calls.openAssistant);
}

void DesktopShell::applyVoiceShortcut()
{
    auto *hotkeys = m_services->hotkeys.get();
    const auto &voice = voiceHotKey();
    if (hotkeys && hotkeys->isRegistered(voice.identifier))
        hotkeys->unregisterHotKey(voice.identifier);
    m_hotKeyActions.remove(voice.identifier);
    if (!m_settings.voiceShortcut())
        return;
    // The page hears of the press before the window comes forward.
    registerHotKey(
        voice,
        [this] {
            if (m_calls.voice)
                m_calls.voice(true);
            startVoice();
        },
        [this] {
            if (m_calls.voice)
                m_calls.voice(false);
        });
}

bool DesktopShell::registerHotKey(
    const HotKeyDefinition &hotKey, std::function<void()> onDown, std::function<void()> onUp)
{
    m_hotKeyActions.remove(hotKey.identifier);
    auto *hotkeys = m_services->hotkeys.get();
    if (!hotkeys || !hotkeys->registerHotKey(hotKey.identifier, hotKey.keys))
        return false;
    m_hotKeyActions.insert(hotKey.identifier, { std::move(onDown), std::move(onUp) });
    return true;
}

void DesktopShell::onHotKey(const QString &identifier, bool down)
{
    // A copy: the action may re-register its own hotkey.
    const auto actions = m_hotKeyActions.value(identifier);
    call(down ? actions.onDown : actions.onUp);
}

void DesktopShell::onTrayMenuItemClick(const QString &key)
{
    if (key == kOpen) {
        showWindow();
    } else if (key == kVoice) {
        startVoice();
    } else if (key == kCopilotOverlay || key == kCopilotSession || key == kCopilotPause) {
        copilotFromTray(key);
    } else if (key == kUpdates) {
        call(m_calls.checkForUpdates);
    } else if (key == kSettings) {
        showWindow();
        call(m_calls.openPreferences);
    } else if (key == kQuit) {
        quitThroughApp();
    }
}

void DesktopShell::requestPermission(const QString &permission)
{
    const auto parsed = copilot_names::parsePermission(permission);
    if (m_copilot && parsed)
        m_copilot->requestPermission(*parsed);
}

void DesktopShell::setLaunchAtLogin(bool on)
{
    [[maybe_unused]] const auto result = LaunchAtLogin(AppConfig::instance().appId).set(on);
}

void DesktopShell::onWindowClose()
{
    if (!m_settings.keepRunningInBackground() || !m_trayReady) {
        quitThroughApp();
        return;
    }
    if (m_window)
        m_window->hide();
    if (m_backgroundNoticeShown)
        return;
    m_backgroundNoticeShown = true;
    notify(QStringLiteral("Olva is still running"),
        QStringLiteral("Find it in the ") + trayPlaceName() + QStringLiteral(". Quit from there to close it fully."),
        {});
}

void DesktopShell::onWindowResized()
{
    // Not saved before the window is on screen: sizing it at start is not a user resize.
    if (!m_window || !m_window->isVisible())
        return;
    m_settings.saveWindowSize(m_window->width(), m_window->height());
}

void DesktopShell::quitThroughApp()
{
    if (m_app)
        m_app->quit();
    else
        quit();
}

void DesktopShell::quit()
{
    quitSequence();
}

QCoro::Task<> DesktopShell::quitSequence()
{
    if (m_quitting)
        co_return;
    m_quitting = true;
    QPointer self(this);
    if (m_settings.autoUpdate() && m_calls.installHeldUpdate) {
        const auto failure = co_await m_calls.installHeldUpdate();
        if (!self)
            co_return;
        // A successful install has ended the process; a failed one must not keep the
        // user from quitting.
        if (failure)
            qWarning().noquote() << "Olva could not install the update:" << *failure;
    }
    co_await destroy();
}

QCoro::Task<> DesktopShell::destroy()
{
    if (m_destroyed)
        co_return;
    m_destroyed = true;
    m_quitting = true;
    QPointer self(this);
    co_await stopCopilotSession();
    if (!self)
        co_return;
    if (m_overlay)
        m_overlay->hide();
    if (m_services->hotkeys)
        m_services->hotkeys->unregisterAll();
    m_hotKeyActions.clear();
    // Also stops watching for a tray host that never came.
    if (m_services->tray)
        m_services->tray->remove();
    m_trayReady = false;
    if (m_app)
        m_app->dispose();
    if (m_window) {
        m_window->allowClose();
        m_window->close();
    }
    // Deleted from the event loop: this may run inside one of the window's own handlers.
    QTimer::singleShot(0, this, [this] {
        m_window.reset();
        QCoreApplication::exit(0);
    });
}

QCoro::Task<> DesktopShell::attachCopilot()
{
    if (m_copilot)
        co_return;
    QPointer self(this);
    m_copilotSettings = std::make_unique<CopilotSettings>(
        m_settings.store(), CopilotSettings::commonDenylist() + m_services->privateApps);
    m_capture = std::make_unique<MethodChannelCapture>(m_services->capture.get());
    QPointer<AppShell> app(m_app);
    m_copilot = std::make_unique<CopilotController>(
        *m_capture,
        [app]() -> QCoro::Task<std::optional<CopilotCredentials>> {
            if (!app)
                co_return std::nullopt;
            co_return co_await app->pageHost().requestCopilotCredentials();
        },
        *m_copilotSettings);
    startupTrace("attach: copilot controller");
    createCopilotOverlay();
    startupTrace("attach: copilot overlay host");
    m_copilot->listen();
    if (!m_app) {
        co_await readCopilotPermissions();
        if (!self)
            co_return;
    }
    m_overlay->sync();
    if (m_app) {
        attachCopilotPage();
        readCopilotPermissionsAfterFirstLoad();
    }
}

void DesktopShell::readCopilotPermissionsAfterFirstLoad()
{
    // Asking the sound server for its devices can hold the event loop for a good part of
    // a second, which the web engine needs while it starts the first page. A session,
    // request or refresh before then reads them itself.
    if (m_app->loaded()) {
        readCopilotPermissions();
        return;
    }
    const auto read = [this] { readCopilotPermissions(); };
    connect(m_app->webPage(), &QWebEnginePage::loadFinished, this, read,
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(kCopilotPermissionsLatestMs, this, read);
}

QCoro::Task<> DesktopShell::readCopilotPermissions()
{
    if (m_copilotPermissionsAsked || !m_copilot || m_quitting)
        co_return;
    m_copilotPermissionsAsked = true;
    startupTrace("copilot permissions asked");
    co_await m_copilot->refreshPermissions();
    startupTrace("copilot permissions read");
}

void DesktopShell::createCopilotOverlay()
{
    CopilotOverlayHost::Calls calls;
    calls.openPreferences = [this](const QString &section) {
        showWindow();
        if (m_copilotPage)
            m_copilotPage->openSettings(section);
    };
    calls.requestPermission = [this](CopilotPermission permission) {
        if (m_copilot)
            m_copilot->requestPermission(permission);
    };
    calls.openMeeting = [this](const QString &meetingId) { openMeeting(meetingId); };
    // Asked once, long before the overlay is first wanted.
    OverlayMotion::followDesktop(m_settings.reduceMotion());
    const auto makeWindow = [](const QString &channelName) -> std::unique_ptr<QObject> {
        return std::make_unique<CopilotOverlayApp>(channelName, createOverlayWindowFlags());
    };
    m_overlay = std::make_unique<CopilotOverlayHost>(*m_copilot, *m_copilotSettings, std::move(calls), makeWindow);
    connect(m_overlay.get(), &CopilotOverlayHost::shownChanged, this, [this] {
        if (m_copilotPage)
            m_copilotPage->push();
    });
}

void DesktopShell::registerCopilotHotKeys()
{
    if (!m_copilot)
        return;
    // Each acts on release, and not at all while Copilot is off. A key the system
    // refuses is left out; the others still register.
    const auto whileOn = [this](std::function<void()> action) {
        return [this, action = std::move(action)] {
            if (m_copilotSettings && m_copilotSettings->raw(CopilotToggle::Enabled))
                action();
        };
    };
    registerHotKey(copilotOverlayHotKey(), {}, whileOn([this] { m_overlay->toggle(); }));
    registerHotKey(copilotPauseHotKey(), {}, whileOn([this] { m_copilot->togglePause(); }));
    registerHotKey(copilotAskHotKey(), {}, whileOn([this] { askAboutScreen(); }));
}

QCoro::Task<> DesktopShell::askAboutScreen()
{
    if (!m_copilot || !m_overlay)
        co_return;
    QPointer self(this);
    co_await m_overlay->show();
    if (self && m_copilot)
        co_await m_copilot->ask(kScreenQuestion, true);
}

CopilotPage *DesktopShell::copilotPage() const
{
    return m_copilotPage;
}

void DesktopShell::openMeeting(const QString &meetingId)
{
    showWindow();
    if (!m_app)
        return;
    // Meeting ids may hold a slash or a question mark: the id stays one path segment.
    auto url = m_app->config().appUri(QStringLiteral("/meetings"));
    url.setPath(
        QStringLiteral("/meetings/") + QString::fromLatin1(QUrl::toPercentEncoding(meetingId)), QUrl::TolerantMode);
    m_app->webPage()->load(url);
}

void DesktopShell::attachCopilotPage()
{
    QPointer<AppShell> app(m_app);
    CopilotPage::Calls calls;
    calls.pushState = [app](const QJsonObject &state) {
        if (app)
            app->pageHost().pushCopilotState(state);
    };
    calls.openPreferences = [this, app](const QString &section) {
        showWindow();
        if (app)
            app->navigate(QStringLiteral("/preferences?section=") + section);
    };
    calls.showOverlay = [this] {
        if (m_overlay)
            m_overlay->show();
    };
    calls.toggleOverlay = [this] {
        if (m_overlay)
            m_overlay->toggle();
    };
    calls.overlayShown = [this] { return m_overlay && m_overlay->isShown(); };
    // Owned by the page host: it goes when the web view state is disposed.
    m_copilotPage = new CopilotPage(*m_copilotSettings, *m_copilot, std::move(calls), m_app);
    m_app->dispatcher().setCopilotHandler([page = QPointer(m_copilotPage)](const CopilotMessage &message) {
        if (page)
            page->onMessage(message);
    });
    m_copilotPage->push();
    introduceCopilotAfterFirstLoad();
}

void DesktopShell::introduceCopilotAfterFirstLoad()
{
    // A dialog over the splash would only hold up the first page; it follows the page.
    if (m_app->loaded()) {
        introduceCopilot();
        return;
    }
    connect(
        m_app->webPage(), &QWebEnginePage::loadFinished, this, [this] { introduceCopilot(); },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void DesktopShell::introduceCopilot()
{
    // Not over a window started in the background: it waits for a start the user sees.
    if (m_copilotSettings->raw(CopilotToggle::Enabled) || m_copilotSettings->introduced() || !m_window
        || !m_window->isVisible() || !m_app)
        return;
    // Stored first: the introduction is shown at most once, however it ends.
    m_copilotSettings->setIntroduced(true);
    auto *dialog = new CopilotIntroduction(m_window.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this] {
        if (!m_copilotPage)
            return;
        m_copilotPage->act(QStringLiteral("on"), {}, {}, {}, {});
        m_copilotPage->openSettings(QStringLiteral("copilot"));
    });
    dialog->open();
}

QCoro::Task<> DesktopShell::stopCopilotSession()
{
    if (m_copilot)
        co_await m_copilot->stop();
}

void DesktopShell::copilotFromTray(const QString &action)
{
    if (!m_copilotSettings || !m_copilot)
        return;
    if (!m_copilotSettings->raw(CopilotToggle::Enabled)) {
        showWindow();
        if (m_copilotPage)
            m_copilotPage->openSettings(QStringLiteral("capture"));
        return;
    }
    if (action == kCopilotOverlay) {
        m_overlay->toggle();
    } else if (action == kCopilotSession) {
        if (m_copilot->isActive())
            m_copilot->stop();
        else
            m_copilot->start();
    } else if (action == kCopilotPause) {
        m_copilot->togglePause();
    }
}

void DesktopShell::copilotFromMenu(const QString &action)
{
    if (!m_copilotPage)
        return;
    if (action == u"settings") {
        showWindow();
        m_copilotPage->openSettings(QStringLiteral("capture"));
        return;
    }
    m_copilotPage->act(action, {}, {}, {}, {});
}

QCoro::Task<bool> DesktopShell::setFloatingPerson(bool on)
{
    const bool done = co_await m_companion->setFloatingPet(on);
    co_return done;
}

void DesktopShell::attachCompanionPage()
{
    if (!m_app)
        return;
    // Owned by the page host: it goes when the web view state is disposed.
    auto *page = new CompanionPage(
        m_app->pageHost(), *m_companion, &m_app->desktopRequests(),
        [app = QPointer(m_app)](const QString &path) {
            if (app)
                app->navigate(path);
        },
        m_app);
    m_companionPage = page;
    m_companion->setPage(page);
    m_app->desktopRequests().setCompanionReviews(page);
    m_app->dispatcher().setCompanionHandlers(
        [page = QPointer(page)](const PersonPanelMessage &message) {
            if (page)
                page->renderPersonPanel(message);
        },
        [page = QPointer(page)](const PersonCompanionMessage &message) {
            if (page)
                page->updateCompanion(message);
        });
    connect(m_app, &AppShell::documentStarting, m_companion.get(),
        [companion = m_companion.get()] { companion->syncCompanion(QString()); });
}

void DesktopShell::turnOnFloatingPerson()
{
    m_companion->setFloatingPet(true);
}

void DesktopShell::toggleFloatingPerson()
{
    m_companion->toggleCompanionVisibility();
}
