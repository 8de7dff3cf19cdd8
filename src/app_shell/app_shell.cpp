#include "app_shell/app_shell.h"

#include "app_shell/bridge_script.h"
#include "app_shell/command_strip.h"
#include "app_shell/environment_dialogs.h"
#include "app_shell/native_channel.h"
#include "app_shell/native_draft_prompts.h"
#include "app_shell/offline_view.h"
#include "app_shell/page_scripts.h"
#include "app_shell/progress_line.h"
#include "app_shell/shell_host.h"
#include "app_shell/sign_in_notice.h"
#include "app_shell/update_banner.h"
#include "app_shell/update_host.h"
#include "app_shell/web_message_dispatcher.h"
#include "app_shell/web_profile.h"
#include "computer/agent_terminals.h"
#include "computer/chat_draft_requests.h"
#include "computer/computer_settings.h"
#include "computer/desktop_requests.h"
#include "computer/environment_requests.h"
#include "computer/live_shell.h"
#include "config/startup_trace.h"
#include "desktop/desktop_settings.h"
#include "platform/url_opener.h"
#include "theme/splash.h"
#include "theme/theme.h"

#include <QFile>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>

namespace {
// Chromium's "aborted": the navigation was replaced or refused, not a network failure.
constexpr int kErrorAborted = -3;

// A coroutine of its own, not a capturing lambda: its frame must not refer to a closure.
QCoro::Task<> handleShellMessage(QPointer<LiveShell> shell, ShellMessage message)
{
    if (shell)
        co_await shell->handle(
            message.page, message.worker, message.scope, message.action, message.text, message.terminal);
}

QCoro::Task<> handleTerminalMessage(QPointer<DesktopRequests> requests, TerminalMessage message)
{
    if (requests)
        co_await requests->runTerminal(
            message.page, message.id, message.worker, message.scope, message.command, message.reason);
}

QCoro::Task<> handleSystemSpecsMessage(QPointer<ChatDraftRequests> requests, SystemSpecsMessage message)
{
    if (requests)
        co_await requests->readSpecs(message.page, message.id);
}

QCoro::Task<> handleTextFileMessage(QPointer<ChatDraftRequests> requests, ChooseTextFileMessage message)
{
    if (requests)
        co_await requests->chooseTextFile(message.page, message.id);
}

QCoro::Task<> handleEnvironmentMessage(QPointer<EnvironmentRequests> environment, WorkspaceEnvironmentMessage message)
{
    if (environment)
        co_await environment->handle(std::move(message));
}

QCoro::Task<std::optional<EnvironmentScope>> loadScope(QPointer<PageHost> host, bool includePeople)
{
    if (!host)
        co_return std::nullopt;
    co_return co_await host->loadEnvironment(includePeople);
}

std::optional<QString> textOf(const QJsonValue &value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// The environment-only preferences, for the person the page named; only the page that
// owns the page token may ask.
QCoro::Task<> openComputerSettings(QPointer<PageHost> host, ShellHost *shell, ComputerSettingsMessage message)
{
    if (!host || !shell)
        co_return;
    const bool owned = co_await host->ownsComputerPage(message.page);
    if (host && owned)
        shell->openComputerSettings(textOf(message.workerId), textOf(message.name));
}

QString webChannelLibrary()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

AppShell::AppShell(DesktopSettings &settings, AppConfig config, ShellHost *shell, UrlOpener &opener, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_config(std::move(config))
    , m_policy(m_config.webOrigin)
    , m_shell(shell)
    , m_opener(opener)
    , m_handoff(settings.store())
    , m_signIn(m_config, m_handoff)
    , m_lastAppUrl(m_config.appUri(QStringLiteral("/home")))
{
    setAutoFillBackground(true);
    m_profile = createWebProfile(m_config.version, this);
    startupTrace("web profile");
    m_view = new QWebEngineView(this);
    m_page = new QWebEnginePage(m_profile, m_view);
    startupTrace("view and page");
    m_page->setBackgroundColor(OlvaColors::background);
    m_view->setPage(m_page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    m_commandStrip = new CommandStrip(this);
    layout->addWidget(m_commandStrip);

    m_pageHost = new PageHost(m_page, m_config, shell != nullptr, this);
    m_dispatcher = new WebMessageDispatcher(*this, this);
    setUpComputer();
    startupTrace("page host and computer");

    // Made after the view and the command strip, so they lie over them, in this order.
    m_splash = new Splash(this);
    m_progressLine = new ProgressLine(this);
    m_signInNotice = new SignInNotice(this);
    m_offlineView = new OfflineView(this);
    connect(m_offlineView, &OfflineView::retryRequested, this, &AppShell::retry);
    // Cancel only hides the notice: a callback that still arrives in time signs in.
    connect(m_signInNotice, &SignInNotice::cancelRequested, this, [this] { setSigningIn(false); });

    connect(m_page, &QWebEnginePage::loadProgress, this, &AppShell::onLoadProgress);
    connect(m_page, &QWebEnginePage::urlChanged, this, &AppShell::onUrlChanged);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &AppShell::onLoadingChanged);
    connect(m_page, &QWebEnginePage::navigationRequested, this, &AppShell::onNavigationRequested);
    connect(m_page, &QWebEnginePage::newWindowRequested, this, &AppShell::onNewWindowRequested);
    connect(m_page, &QWebEnginePage::featurePermissionRequested, this,
        [this](const QUrl &origin, QWebEnginePage::Feature feature) { onPermissionRequested(origin, feature); });
    redraw();
}

AppShell::~AppShell()
{
    dispose();
    // The page must go before the profile it was made with.
    delete m_view;
}

QCoro::Task<> AppShell::setUp(QString launchLink)
{
    installChannel();
    startupTrace("channel and bridge");
    const QUrl link(launchLink);
    if (NavigationPolicy::isHandoffCallback(link))
        onDeepLink(link);
    else
        m_page->load(m_config.appUri(QStringLiteral("/home")));
    startupTrace("load called");
    co_return;
}

void AppShell::setUpComputer()
{
    if (m_shell) {
        m_computerSettings = new ComputerSettings(m_settings.store(), this);
        connect(m_computerSettings, &ComputerSettings::changed, this, &AppShell::onComputerSettingsChanged);
    }
    m_agentTerminals = new AgentTerminals(this);
    m_liveShell = new LiveShell(*m_pageHost, m_computerSettings, *m_agentTerminals, this);
    m_dispatcher->setShellHandler([shell = QPointer(m_liveShell)](
                                      ShellMessage message) { return handleShellMessage(shell, std::move(message)); });
    m_desktopRequests = new DesktopRequests(*m_pageHost, m_computerSettings, *m_agentTerminals, *m_liveShell, this);
    m_desktopRequests->setReviewPresenter(m_commandStrip);
    m_dispatcher->setTerminalHandlers(
        [requests = QPointer(m_desktopRequests)](
            TerminalMessage message) { return handleTerminalMessage(requests, std::move(message)); },
        [requests = QPointer(m_desktopRequests)](const QString &id) {
            if (requests)
                requests->cancel(id);
        });
    setUpChatDraft();
    setUpEnvironment();
}

void AppShell::setUpChatDraft()
{
    m_draftPrompts = new NativeDraftPrompts(this, this);
    auto bringForward = [this] {
        if (!m_shell)
            return false;
        m_shell->showWindow();
        return true;
    };
    m_chatDraft = new ChatDraftRequests(
        *m_pageHost, m_computerSettings, *m_desktopRequests, *m_draftPrompts, std::move(bringForward), this);
    const QPointer requests(m_chatDraft);
    m_dispatcher->setChatDraftHandlers(
        [requests](SystemSpecsMessage message) { return handleSystemSpecsMessage(requests, std::move(message)); },
        [requests](ChooseTextFileMessage message) { return handleTextFileMessage(requests, std::move(message)); });
}

void AppShell::setUpEnvironment()
{
    m_environment
        = new EnvironmentRequests(*m_pageHost, m_computerSettings, *m_desktopRequests, environmentLoader(), this);
    m_environmentDialogs = new EnvironmentDialogs(this, this);
    m_environment->setPrompts(m_environmentDialogs);
    m_dispatcher->setEnvironmentHandlers(
        [environment = QPointer(m_environment)](
            WorkspaceEnvironmentMessage message) { return handleEnvironmentMessage(environment, std::move(message)); },
        [host = QPointer(m_pageHost), shell = m_shell](
            ComputerSettingsMessage message) { return openComputerSettings(host, shell, std::move(message)); });
}

EnvironmentLoader AppShell::environmentLoader() const
{
    return [host = QPointer(m_pageHost)](bool includePeople) { return loadScope(host, includePeople); };
}

void AppShell::onComputerSettingsChanged()
{
    // Access withdrawn or a folder changed: those terminals must not outlive it.
    m_liveShell->prune();
    if (m_pageHost->currentPage())
        m_pageHost->dispatchAssistantEvent(QStringLiteral("olva:environment-changed"), {});
}

void AppShell::installChannel()
{
    m_channel = new NativeChannel(this);
    auto *webChannel = new QWebChannel(this);
    webChannel->registerObject(QStringLiteral("OlvaNative"), m_channel);
    m_page->setWebChannel(webChannel, QWebEngineScript::MainWorld);
    connect(m_channel, &NativeChannel::messageReceived, m_dispatcher, &WebMessageDispatcher::onWebMessage);

    QWebEngineScript bootstrap;
    bootstrap.setName(QStringLiteral("olva-native-channel"));
    bootstrap.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bootstrap.setWorldId(QWebEngineScript::MainWorld);
    bootstrap.setRunsOnSubFrames(false);
    bootstrap.setSourceCode(webChannelLibrary() + u'\n' + documentCreationScript());
    m_page->scripts().insert(bootstrap);

    // runJavaScript reaches only the main frame: frames of the web app's origin get the
    // base object this way, never a page token; frames of other origins get nothing.
    BridgeValues frameValues;
    frameValues.isDesktop = m_shell != nullptr;
    frameValues.version = m_config.version;
    frameValues.webOrigin = m_config.webOriginText();
    QWebEngineScript frames;
    frames.setName(QStringLiteral("olva-bridge-frames"));
    frames.setInjectionPoint(QWebEngineScript::DocumentReady);
    frames.setWorldId(QWebEngineScript::MainWorld);
    frames.setRunsOnSubFrames(true);
    frames.setSourceCode(QStringLiteral("if (window !== window.top && location.origin === ")
        + PageScripts::jsonLiteral(frameValues.webOrigin) + QStringLiteral(") {\n") + bridgeScript(frameValues)
        + QStringLiteral("\n}"));
    m_page->scripts().insert(frames);
}

void AppShell::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    if (m_desktopRequests) {
        m_desktopRequests->cancelAll();
        m_desktopRequests->setReviewPresenter(nullptr);
    }
    if (m_liveShell)
        m_liveShell->closeAll();
    if (m_updates)
        m_updates->dispose();
}

void AppShell::useUpdater(Updater &updater)
{
    if (m_updates)
        return;
    m_updateBanner = new UpdateBanner(this);
    // Over the page, under the splash and the notices, which were made before it. The
    // order is set once here: a raise repaints the raised widget whole, and the splash
    // covers the window while the first page loads.
    m_updateBanner->stackUnder(m_splash);
    m_updates = new UpdateHost(
        updater, m_settings, m_shell, m_opener, m_config.siteUri(QStringLiteral("/download")), *m_updateBanner, this);
    resizeEvent(nullptr);
    redraw();
}

void AppShell::checkForUpdates()
{
    if (m_updates)
        m_updates->checkForUpdates();
}

void AppShell::navigate(const QString &path)
{
    m_page->load(m_config.appUri(path));
}

void AppShell::reload()
{
    m_page->triggerAction(QWebEnginePage::Reload);
}
void AppShell::back()
{
    m_page->triggerAction(QWebEnginePage::Back);
}
void AppShell::forward()
{
    m_page->triggerAction(QWebEnginePage::Forward);
}

void AppShell::execCommand(const QString &command)
{
    static const QHash<QString, QWebEnginePage::WebAction> actions {
        { QStringLiteral("undo"), QWebEnginePage::Undo },
        { QStringLiteral("redo"), QWebEnginePage::Redo },
        { QStringLiteral("cut"), QWebEnginePage::Cut },
        { QStringLiteral("copy"), QWebEnginePage::Copy },
        { QStringLiteral("paste"), QWebEnginePage::Paste },
        { QStringLiteral("selectAll"), QWebEnginePage::SelectAll },
    };
    const auto found = actions.find(command);
    if (found != actions.end())
        m_page->triggerAction(*found);
}

void AppShell::quit()
{
    if (m_shell)
        m_shell->quit();
}

void AppShell::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        onLoadStarted();
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        onDocumentLoaded();
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        onLoadFailed(info);
        break;
    }
}

void AppShell::onLoadStarted()
{
    // The document, its token and its running requests stay until a new document
    // commits: a refused navigation, a link handed to the system or a download starts a
    // load that never replaces it. Qt 6.4 reports no commit of its own, so the end of
    // the load tells which it was.
    if (!m_loaded)
        startupTrace("load started");
    m_loading = true;
    m_progress = 5;
    redraw();
}

void AppShell::onLoadProgress(int progress)
{
    // 100 means the load has ended and its document has been handled.
    if (!m_loading)
        return;
    m_progress = std::min(progress, 99);
    redraw();
}

void AppShell::onUrlChanged(const QUrl &url)
{
    // During a load this is a new document committing: it counts once it has loaded.
    if (m_loading || !m_documentLoaded)
        return;
    // A same-document navigation (history.pushState, a fragment) finishes no load:
    // rebuild the bridge for it, keeping the document's token.
    rememberAppUrl(url);
    m_pageHost->injectBridge(url);
}

void AppShell::onDocumentLoaded()
{
    // The load that ends here committed a new document: the old one's token goes first.
    pageStarted();
    const QUrl url = m_page->url();
    const bool first = !m_loaded;
    m_loading = false;
    m_loaded = true;
    m_documentLoaded = true;
    m_progress = 100;
    rememberAppUrl(url);
    allowClipboardFor(url);
    redraw();
    m_pageHost->injectBridge(url);
    // Nothing touches the network for updates before the web app has loaded once.
    if (first)
        startupTrace("first load finished");
    if (first && m_updates)
        m_updates->startUpdates();
    Q_EMIT pageFinished(url);
}

void AppShell::onLoadFailed(const QWebEngineLoadingInfo &info)
{
    const bool httpStatus = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
    // The web app's own page for a missing address is a page like any other.
    if (httpStatus && info.errorCode() < 500 && !info.isErrorPage()) {
        onDocumentLoaded();
        return;
    }
    m_loading = false;
    m_progress = 100;
    const bool replaced = httpStatus || info.isErrorPage();
    if (replaced) {
        pageStarted();
        m_documentLoaded = false;
    }
    allowClipboardFor(m_documentLoaded ? m_page->url() : QUrl());
    // Not a failure: a navigation that we refused, that another replaced or that
    // became a download. Only a first load that we refused leaves nothing to show.
    const bool refused = info.url() == m_refusedUrl;
    const bool kept = !replaced
        && (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus || info.errorCode() == kErrorAborted || refused);
    if (!kept || (refused && !m_loaded))
        setOffline(true);
    redraw();
}

void AppShell::pageStarted()
{
    m_pageHost->pageStarted();
    m_desktopRequests->pageStarted();
    Q_EMIT documentStarting();
}

void AppShell::rememberAppUrl(const QUrl &url)
{
    // The exchange address carries the sign-in verifier: never keep it for "Try again".
    if (m_policy.isInApp(url) && url.path() != BrowserSignIn::kExchangePath)
        m_lastAppUrl = url;
}

void AppShell::allowClipboardFor(const QUrl &documentUrl)
{
    m_page->settings()->setAttribute(
        QWebEngineSettings::JavascriptCanAccessClipboard, m_policy.isAppOrigin(documentUrl));
}

void AppShell::onNavigationRequested(QWebEngineNavigationRequest &request)
{
    if (!request.isMainFrame()) {
        // Refused, not routed: a frame never opens anything outside the page.
        if (NavigationPolicy::subFrameAllowed(request.url()))
            request.accept();
        else
            request.reject();
        return;
    }
    if (m_policy.isInApp(request.url())) {
        // Off before another site's document can run; back on when the app's has loaded.
        if (!m_policy.isAppOrigin(request.url()))
            allowClipboardFor({});
        request.accept();
        return;
    }
    m_refusedUrl = request.url();
    request.reject();
    route(request.url());
}

void AppShell::onNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    // Never a second web view: an unhandled request is refused, its address routed;
    // a blank or script window never replaces the web app.
    const QUrl url = request.requestedUrl();
    if (m_policy.routeNewWindow(url) == NavigationPolicy::Route::Drop)
        return;
    route(url);
}

void AppShell::onPermissionRequested(const QUrl &origin, int feature)
{
    const auto asked = static_cast<QWebEnginePage::Feature>(feature);
    const bool media = asked == QWebEnginePage::MediaAudioCapture || asked == QWebEnginePage::MediaVideoCapture
        || asked == QWebEnginePage::MediaAudioVideoCapture;
    const bool allowed = media && m_policy.permissionAllowed(origin, m_page->url());
    m_page->setFeaturePermission(
        origin, asked, allowed ? QWebEnginePage::PermissionGrantedByUser : QWebEnginePage::PermissionDeniedByUser);
}

void AppShell::route(const QUrl &url)
{
    switch (m_policy.route(url)) {
    case NavigationPolicy::Route::LoadInApp:
        m_page->load(url);
        break;
    case NavigationPolicy::Route::StartBrowserSignIn:
        startBrowserSignIn();
        break;
    case NavigationPolicy::Route::OpenExternally:
        m_opener.openExternal(url);
        break;
    case NavigationPolicy::Route::Drop:
        break;
    }
}

QCoro::Task<> AppShell::startBrowserSignIn()
{
    QPointer self(this);
    const auto url = m_signIn.start();
    setSigningIn(true);
    const bool opened = co_await m_opener.openExternal(url);
    if (self && !opened)
        setSigningIn(false);
}

void AppShell::onDeepLink(const QUrl &link)
{
    const auto target = m_signIn.urlForCallback(link);
    if (!target)
        return;
    setSigningIn(false);
    m_page->load(*target);
}

void AppShell::setSigningIn(bool signingIn)
{
    m_signingIn = signingIn;
    redraw();
}

void AppShell::retry()
{
    setOffline(false);
    m_page->load(m_lastAppUrl);
}

void AppShell::setOffline(bool offline)
{
    if (m_offline == offline)
        return;
    m_offline = offline;
    redraw();
    Q_EMIT offlineChanged(offline);
}

void AppShell::redraw()
{
    m_splash->setVisible(!m_loaded && !m_offline);
    m_progressLine->setVisible(m_loaded && m_progress < 100);
    m_progressLine->setProgress(m_progress);
    m_signInNotice->setVisible(m_signingIn);
    m_offlineView->setVisible(m_offline);
}

void AppShell::resizeEvent(QResizeEvent *event)
{
    if (event)
        QWidget::resizeEvent(event);
    if (m_updateBanner)
        m_updateBanner->setGeometry(0, 0, width(), m_updateBanner->sizeHint().height());
    m_splash->setGeometry(rect());
    m_progressLine->setGeometry(0, 0, width(), ProgressLine::kHeight);
    m_signInNotice->setGeometry(rect());
    m_offlineView->setGeometry(rect());
    m_commandStrip->setMaximumHeight(int(height() * CommandStrip::kMaxHeightShare));
}
