#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>

class DesktopSettings;
class ShellHost;
class UpdateBanner;
class Updater;
class UrlOpener;

// The page host's side of updates: starts checking after the first finished load,
// announces a build once per version (notification and banner), and runs the manual
// check with its notifications.
class UpdateHost final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateHost)

public:
    UpdateHost(Updater &updater, DesktopSettings &settings, ShellHost *shell, UrlOpener &opener, QUrl downloadPage,
        UpdateBanner &banner, QObject *parent = nullptr);

    // Once per page host: listen to the updater, then check now and every four hours
    // when automatic updates are on.
    void startUpdates();
    QCoro::Task<> checkForUpdates();
    void dispose();

private:
    void onUpdateState();
    void notify(const QString &title, const QString &body);

    // The updater may end before the page host at exit.
    QPointer<Updater> m_updater;
    DesktopSettings &m_settings;
    ShellHost *m_shell;
    UrlOpener &m_opener;
    QUrl m_downloadPage;
    QPointer<UpdateBanner> m_banner;
    QString m_announced;
    bool m_started = false;
    bool m_disposed = false;
};
