#include "app_shell/app_shell.h"

#include "app_shell/shell_host.h"
#include "app_shell/web_profile.h"
#include "desktop/desktop_settings.h"
#include "theme/splash.h"
#include "theme/theme.h"

#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

AppShell::AppShell(DesktopSettings &settings, AppConfig config, ShellHost *shell, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_config(std::move(config)), m_shell(shell)
{
    setAutoFillBackground(true);
    m_profile = createWebProfile(m_config.version, this);
    m_view = new QWebEngineView(this);
    m_page = new QWebEnginePage(m_profile, m_view);
    m_page->setBackgroundColor(OlvaColors::background);
    m_view->setPage(m_page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_splash = new Splash(this);
    m_splash->raise();

    connect(m_page, &QWebEnginePage::loadStarted, this, &AppShell::onLoadStarted);
    connect(m_page, &QWebEnginePage::loadFinished, this, &AppShell::onLoadFinished);
}

AppShell::~AppShell()
{
    dispose();
}

QCoro::Task<> AppShell::setUp(QString launchLink)
{
    Q_UNUSED(launchLink)
    m_page->load(m_config.appUri(QStringLiteral("/home")));
    co_return;
}

void AppShell::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
}

void AppShell::navigate(const QString &path)
{
    m_page->load(m_config.appUri(path));
}

void AppShell::reload() { m_page->triggerAction(QWebEnginePage::Reload); }
void AppShell::back() { m_page->triggerAction(QWebEnginePage::Back); }
void AppShell::forward() { m_page->triggerAction(QWebEnginePage::Forward); }

void AppShell::quit()
{
    if (m_shell)
        m_shell->quit();
}

void AppShell::onLoadStarted() {}

void AppShell::onLoadFinished(bool ok)
{
    if (!ok)
        return;
    m_loaded = true;
    m_splash->hide();
    Q_EMIT pageFinished(m_page->url());
}

void AppShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutOverlays();
}

void AppShell::layoutOverlays()
{
    m_splash->setGeometry(rect());
}
