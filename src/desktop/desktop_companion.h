#pragma once

#include "app_shell/companion_shell.h"
#include "window_channel/secondary_window.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class CompanionPage;
class CompanionWindowHost;
class DesktopSettings;

// The desktop shell's side of the companion: which person the companion shows, the
// remembered choice ("desktop.companion", "desktop.floatingPet"), keeping it in step
// with the workspace the page shows, and the window's gestures sent on to the page.
class DesktopCompanion final : public QObject, public CompanionShell {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopCompanion)

public:
    // What the companion asks of the main window; an unset call does nothing.
    struct Calls final {
        std::function<void()> showWindow;
        std::function<void(const QString &path)> navigate;
        std::function<void(const QString &personId)> openPersonEnvironment;
    };

    DesktopCompanion(DesktopSettings &settings, SecondaryWindow::Factory factory, QObject *parent = nullptr);
    ~DesktopCompanion() override;

    void setCalls(Calls calls) { m_calls = std::move(calls); }
    // The page side of the current web host; null while there is none.
    void setPage(CompanionPage *page);

    // Shows the companion (the remembered person of this workspace, or none) or hides it.
    QCoro::Task<bool> setFloatingPet(bool on);
    // The hotkey's and the menu's toggle.
    QCoro::Task<> toggleCompanionVisibility();

    QCoro::Task<bool> syncCompanion(QString scope) override;
    QCoro::Task<bool> chooseCompanion(QString scope, QString id, QString name, int appearance) override;
    std::optional<QStringList> currentCompanion() const override;
    QCoro::Task<> updatePersonPanel(QJsonObject panel) override;
    void showPersonReview(const QString &personId, const QString &requestId, const QString &text) override;
    void showWindow() override;
    void openPersonEnvironment(const QString &personId) override;

    const QString &currentScope() const { return m_scope; }
    const std::optional<QString> &shownPerson() const { return m_shown; }
    // Null until the first call that needed the window.
    CompanionWindowHost *host() const { return m_host.get(); }

private:
    QCoro::Task<bool> callCompanion(QString method, QJsonValue argument);
    QCoro::Task<bool> showPerson(QString id, QString name, int appearance);
    void onCompanionEvent(const QString &method, const QJsonValue &argument);
    void openPeople();
    void personChanged(const std::optional<QString> &worker);

    DesktopSettings &m_settings;
    SecondaryWindow::Factory m_factory;
    std::unique_ptr<CompanionWindowHost> m_host;
    Calls m_calls;
    QPointer<CompanionPage> m_page;
    QString m_scope;
    std::optional<QString> m_shown;
    bool m_busy = false;
};
