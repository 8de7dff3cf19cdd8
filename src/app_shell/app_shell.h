#pragma once

#include "app_shell/page_host.h"
#include "computer/workspace_environment.h"
#include "config/app_config.h"
#include "handoff/browser_sign_in.h"
#include "handoff/handoff_store.h"
#include "policy/navigation_policy.h"

#include <QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class AgentTerminals;
class ChatDraftRequests;
class CommandStrip;
class ComputerSettings;
class DesktopRequests;
class DesktopSettings;
class EnvironmentDialogs;
class EnvironmentRequests;
class LiveShell;
class NativeDraftPrompts;
class NativeChannel;
class OfflineView;
class ProgressLine;
class QWebEngineLoadingInfo;
class QWebEngineNavigationRequest;
class QWebEngineNewWindowRequest;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class ShellHost;
class SignInNotice;
class Splash;
class UpdateBanner;
class UpdateHost;
class Updater;
class UrlOpener;
class WebMessageDispatcher;

// The main window's content: the web view that hosts the web app, the overlays drawn
// over it, and the hub every page-facing feature hangs on.
class AppShell final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppShell)

public:
    AppShell(
        DesktopSettings &settings, AppConfig config, ShellHost *shell, UrlOpener &opener, QWidget *parent = nullptr);
    ~AppShell() override;

    // Finishes set-up on the event loop and makes the first page load: `launchLink`
    // is the "olva:" link that started the process, if any.
    QCoro::Task<> setUp(QString launchLink);
    // Releases what this state owns; safe to call twice.
    void dispose();
    // Hands over the updater before set-up: checking starts after the first finished
    // load, and a new build is announced with a banner over the page.
    void useUpdater(Updater &updater);
    // The manual update check (tray, menu): tells the result in a notification.
    void checkForUpdates();

    void navigate(const QString &path);
    void reload();
    void back();
    void forward();
    // An edit command of the menu ("undo", "redo", "cut", "copy", "paste", "selectAll")
    // on the web view's focused field; any other name does nothing.
    void execCommand(const QString &command);
    void quit();
    // Every incoming "olva:" link; only a sign-in callback does anything.
    void onDeepLink(const QUrl &link);
    void voice(bool pressed) { m_pageHost->voice(pressed); }
    void openAssistant() { m_pageHost->openAssistant(); }

    QWebEngineView *webView() const { return m_view; }
    QWebEnginePage *webPage() const { return m_page; }
    PageHost &pageHost() const { return *m_pageHost; }
    ShellHost *shellHost() const { return m_shell; }
    WebMessageDispatcher &dispatcher() const { return *m_dispatcher; }
    // Null in a plain web host without a desktop shell.
    ComputerSettings *computerSettings() const { return m_computerSettings; }
    DesktopRequests &desktopRequests() const { return *m_desktopRequests; }
    CommandStrip &commandStrip() const { return *m_commandStrip; }
    EnvironmentRequests &environment() const { return *m_environment; }
    EnvironmentDialogs &environmentDialogs() const { return *m_environmentDialogs; }
    // Asks the current page for its account scope (and people); nothing when it cannot tell.
    EnvironmentLoader environmentLoader() const;
    AgentTerminals &agentTerminals() const { return *m_agentTerminals; }
    ChatDraftRequests &chatDraftRequests() const { return *m_chatDraft; }
    const AppConfig &config() const { return m_config; }
    const NavigationPolicy &policy() const { return m_policy; }
    bool loaded() const { return m_loaded; }
    bool signingIn() const { return m_signingIn; }
    bool offline() const { return m_offline; }
    int progress() const { return m_progress; }
    QUrl lastAppUrl() const { return m_lastAppUrl; }
    // Null until an updater was handed over.
    UpdateBanner *updateBanner() const { return m_updateBanner; }

Q_SIGNALS:
    void pageFinished(const QUrl &url);
    // A new document starts loading: what the old one showed is over.
    void documentStarting();
    void offlineChanged(bool offline);

private:
    void installChannel();
    void setUpComputer();
    void setUpChatDraft();
    void setUpEnvironment();
    void onComputerSettingsChanged();
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onLoadStarted();
    void onLoadProgress(int progress);
    void onUrlChanged(const QUrl &url);
    void onDocumentLoaded();
    void onLoadFailed(const QWebEngineLoadingInfo &info);
    // A new document replaced the one that owned the page token.
    void pageStarted();
    void rememberAppUrl(const QUrl &url);
    void allowClipboardFor(const QUrl &documentUrl);
    void onNavigationRequested(QWebEngineNavigationRequest &request);
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);
    void onPermissionRequested(const QUrl &origin, int feature);
    void route(const QUrl &url);
    QCoro::Task<> startBrowserSignIn();
    void setSigningIn(bool signingIn);
    void retry();
    void setOffline(bool offline);
    void redraw();
    void resizeEvent(QResizeEvent *event) override;

    DesktopSettings &m_settings;
    AppConfig m_config;
    NavigationPolicy m_policy;
    ShellHost *m_shell;
    UrlOpener &m_opener;
    HandoffStore m_handoff;
    BrowserSignIn m_signIn;
    QWebEngineProfile *m_profile = nullptr;
    QWebEnginePage *m_page = nullptr;
    QWebEngineView *m_view = nullptr;
    PageHost *m_pageHost = nullptr;
    NativeChannel *m_channel = nullptr;
    WebMessageDispatcher *m_dispatcher = nullptr;
    ComputerSettings *m_computerSettings = nullptr;
    AgentTerminals *m_agentTerminals = nullptr;
    LiveShell *m_liveShell = nullptr;
    DesktopRequests *m_desktopRequests = nullptr;
    CommandStrip *m_commandStrip = nullptr;
    NativeDraftPrompts *m_draftPrompts = nullptr;
    ChatDraftRequests *m_chatDraft = nullptr;
    EnvironmentRequests *m_environment = nullptr;
    EnvironmentDialogs *m_environmentDialogs = nullptr;
    Splash *m_splash = nullptr;
    ProgressLine *m_progressLine = nullptr;
    SignInNotice *m_signInNotice = nullptr;
    OfflineView *m_offlineView = nullptr;
    UpdateBanner *m_updateBanner = nullptr;
    UpdateHost *m_updates = nullptr;
    int m_progress = 0;
    bool m_loaded = false;
    bool m_offline = false;
    bool m_signingIn = false;
    bool m_loading = false;
    // The current document loaded as a page (not an error page shown for a failure).
    bool m_documentLoaded = false;
    bool m_disposed = false;
    QUrl m_lastAppUrl;
    QUrl m_refusedUrl;
};
