#pragma once

#include "config/app_config.h"

#include <QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class DesktopSettings;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class ShellHost;
class Splash;

// The main window's content: the web view that hosts the web app, the overlays drawn
// over it, and the hub every page-facing feature hangs on.
class AppShell final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppShell)

public:
    AppShell(DesktopSettings &settings, AppConfig config, ShellHost *shell, QWidget *parent = nullptr);
    ~AppShell() override;

    // Finishes set-up on the event loop and makes the first page load: `launchLink`
    // is the "olva:" link that started the process, if any.
    QCoro::Task<> setUp(QString launchLink);
    // Releases what this state owns; safe to call twice.
    void dispose();

    void navigate(const QString &path);
    void reload();
    void back();
    void forward();
    void quit();

    QWebEngineView *webView() const { return m_view; }
    const AppConfig &config() const { return m_config; }
    bool loaded() const { return m_loaded; }

Q_SIGNALS:
    void pageFinished(const QUrl &url);

private:
    void onLoadStarted();
    void onLoadFinished(bool ok);
    void layoutOverlays();
    void resizeEvent(QResizeEvent *event) override;

    DesktopSettings &m_settings;
    AppConfig m_config;
    ShellHost *m_shell;
    QWebEngineProfile *m_profile = nullptr;
    QWebEnginePage *m_page = nullptr;
    QWebEngineView *m_view = nullptr;
    Splash *m_splash = nullptr;
    bool m_loaded = false;
    bool m_disposed = false;
};
