#include "desktop/desktop_shell.h"

#include "app_shell/app_shell.h"
#include "desktop/desktop_settings.h"
#include "desktop/main_window.h"
#include "platform/platform_services.h"

#include <QApplication>
#include <QScreen>

DesktopShell::DesktopShell(DesktopSettings &settings, bool launchedInBackground,
                           std::unique_ptr<PlatformServices> services)
    : m_settings(settings), m_launchedInBackground(launchedInBackground), m_services(std::move(services))
{
}

DesktopShell::~DesktopShell() = default;

void DesktopShell::initWindow()
{
    m_window = std::make_unique<MainWindow>();
    const int width = qRound(m_settings.windowWidth().value_or(DesktopSettings::kDefaultWidth));
    const int height = qRound(m_settings.windowHeight().value_or(DesktopSettings::kDefaultHeight));
    m_window->setMinimumSize(kMinimumWidth, kMinimumHeight);
    m_window->resize(width, height);
    if (const auto *screen = QGuiApplication::primaryScreen()) {
        auto frame = QRect(QPoint(), m_window->size());
        frame.moveCenter(screen->availableGeometry().center());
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
    m_notificationsReady = m_services->notifier->initialize(QStringLiteral("Olva"));
}

void DesktopShell::notify(const QString &title, const QString &body, std::function<void()> onClick)
{
    if (!m_notificationsReady)
        return;
    m_services->notifier->show(title, body, [this, onClick = std::move(onClick)] {
        showWindow();
        if (onClick)
            onClick();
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

void DesktopShell::onWindowClose()
{
    quit();
}

void DesktopShell::onWindowResized()
{
    // Not saved before the window is on screen: sizing it at start is not a user resize.
    if (!m_window || !m_window->isVisible())
        return;
    m_settings.saveWindowSize(m_window->width(), m_window->height());
}

void DesktopShell::quit()
{
    destroy();
}

void DesktopShell::destroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (m_app)
        m_app->dispose();
    if (m_window) {
        m_window->allowClose();
        m_window->close();
    }
    QCoreApplication::exit(0);
}
