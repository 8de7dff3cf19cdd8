#pragma once

#include "app_shell/app_shell.h"
#include "app_shell/shell_host.h"
#include "platform/hot_key.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class CompanionPage;
class CopilotController;
class CopilotOverlayHost;
class DesktopCompanion;
class CopilotPage;
class CopilotSettings;
class DesktopSettings;
class MethodChannelCapture;
class MainWindow;
struct PlatformServices;

// Lives for the whole process and owns the main window and the native services
// around it (tray, hotkeys, notifications); reaches the page only through the AppShell
// it is attached to.
class DesktopShell final : public QObject, public ShellHost {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopShell)

public:
    static constexpr int kMinimumWidth = 420;
    static constexpr int kMinimumHeight = 600;
    // How long Copilot's permissions wait at most for the first page load to end.
    static constexpr int kCopilotPermissionsLatestMs = 5000;

    // What the shell asks of the page host and the updater. The host fills these in;
    // an unset call does nothing.
    struct AppCalls final {
        std::function<void(bool pressed)> voice; // page event "olva:voice" {pressed}
        std::function<void()> openAssistant; // page event "olva:assistant-open"
        std::function<void()> checkForUpdates; // the manual update check
        std::function<void()> openPreferences; // the preferences dialog
        // The preferences dialog with only the computer settings, for a person when given.
        std::function<void(std::optional<QString> personId, std::optional<QString> name)> openPersonEnvironment;
        // Installs a held download without relaunching, which ends the process. Returns
        // the failure, or nothing when no download is held.
        std::function<QCoro::Task<std::optional<QString>>()> installHeldUpdate;
    };

    DesktopShell(DesktopSettings &settings, bool launchedInBackground, std::unique_ptr<PlatformServices> services);
    ~DesktopShell() override;

    // Push-to-talk: Command+Shift+Space (Ctrl+Shift+Space on Linux).
    static const HotKeyDefinition &voiceHotKey();
    // Shows or hides the floating person: Command+Option+Shift+P.
    static const HotKeyDefinition &floatingHotKey();
    // Copilot's keys, each Control+Option with Space (overlay), P (pause), Return (ask).
    static const HotKeyDefinition &copilotOverlayHotKey();
    static const HotKeyDefinition &copilotPauseHotKey();
    static const HotKeyDefinition &copilotAskHotKey();

    // Sizes, centres and (unless launched in the background) shows the window.
    void initWindow();
    // Wires the shell to the page host once the first frame is up: notifications, tray,
    // hotkeys. Runs on from the event loop; `attached` tells when it is done.
    void attach(AppShell *app);
    void setAppCalls(AppCalls calls) { m_calls = std::move(calls); }

    MainWindow *window() const { return m_window.get(); }
    AppShell *app() const { return m_app; }
    DesktopSettings &settings() const { return m_settings; }
    bool launchedInBackground() const { return m_launchedInBackground; }
    bool trayReady() const { return m_trayReady; }

    void notify(const QString &title, const QString &body, std::function<void()> onClick) override;
    void showWindow() override;
    void quit() override;
    void openComputerSettings(const std::optional<QString> &workerId, const std::optional<QString> &name) override;

    // Brings the window forward and opens the assistant in the page.
    void startVoice();
    // Registers or removes the voice hotkey after the "desktop.voiceShortcut" preference.
    void applyVoiceShortcut();
    // Registers a system-wide hotkey with its key-down and key-up actions (either may be
    // empty); false when the system refused it, which leaves the hotkey missing.
    bool registerHotKey(const HotKeyDefinition &hotKey, std::function<void()> onDown, std::function<void()> onUp);
    void onTrayMenuItemClick(const QString &key);
    // Asks for a Copilot capture permission by its name ("microphone", "screenRecording",
    // ...); opens the system's settings for it when it is still missing.
    void requestPermission(const QString &permission);
    CopilotSettings *copilotSettings() const { return m_copilotSettings.get(); }
    CopilotController *copilot() const { return m_copilot.get(); }
    // The application menu's Copilot items: "toggle", "overlay", "session", or
    // "settings" for the Copilot settings page.
    void copilotFromMenu(const QString &action);
    // The application menu's "Show or hide floating person".
    void toggleFloatingPersonFromMenu() { toggleFloatingPerson(); }
    // The preferences' "Floating Olva" switch; false when the person could not be
    // shown or hidden.
    QCoro::Task<bool> setFloatingPerson(bool on);
    CopilotOverlayHost *copilotOverlay() const { return m_overlay.get(); }
    CopilotPage *copilotPage() const;
    // Shows the overlay, then asks Copilot about what is on the screen.
    QCoro::Task<> askAboutScreen();
    // The floating person: the menu's and the preferences' way to it (setFloatingPet,
    // toggleCompanionVisibility).
    DesktopCompanion &companion() const { return *m_companion; }
    // Writes or removes the login item; failures leave it as it was, silently.
    void setLaunchAtLogin(bool on);

    void onWindowClose();
    void onWindowResized();
    // The orderly end: stops Copilot, releases hotkeys and tray, closes the window and
    // exits the event loop with 0.
    QCoro::Task<> destroy();

Q_SIGNALS:
    void attached();

private:
    struct HotKeyActions {
        std::function<void()> onDown;
        std::function<void()> onUp;
    };

    QCoro::Task<> attachSteps();
    QCoro::Task<> quitSequence();
    void buildTray();
    void onTrayHostAppeared();
    void onHotKey(const QString &identifier, bool down);
    // Quitting goes through the page host when there is one, as the page may hold work.
    void quitThroughApp();

    // Settings, capture and controller, then the page side; once.
    QCoro::Task<> attachCopilot();
    void readCopilotPermissionsAfterFirstLoad();
    // The first reading of Copilot's permissions; once.
    QCoro::Task<> readCopilotPermissions();
    void attachCopilotPage();
    QCoro::Task<> stopCopilotSession();
    void copilotFromTray(const QString &action);
    void createCopilotOverlay();
    void registerCopilotHotKeys();
    void introduceCopilotAfterFirstLoad();
    void introduceCopilot();
    void openMeeting(const QString &meetingId);
    void attachCompanionPage();
    void turnOnFloatingPerson();
    void toggleFloatingPerson();

    DesktopSettings &m_settings;
    bool m_launchedInBackground;
    std::unique_ptr<PlatformServices> m_services;
    std::unique_ptr<MainWindow> m_window;
    QPointer<AppShell> m_app;
    AppCalls m_calls;
    std::unique_ptr<CopilotSettings> m_copilotSettings;
    std::unique_ptr<MethodChannelCapture> m_capture;
    std::unique_ptr<CopilotController> m_copilot;
    std::unique_ptr<CopilotOverlayHost> m_overlay;
    QPointer<CopilotPage> m_copilotPage;
    std::unique_ptr<DesktopCompanion> m_companion;
    QPointer<CompanionPage> m_companionPage;
    QHash<QString, HotKeyActions> m_hotKeyActions;
    bool m_notificationsReady = false;
    bool m_trayReady = false;
    bool m_backgroundNoticeShown = false;
    bool m_quitting = false;
    bool m_destroyed = false;
    bool m_copilotPermissionsAsked = false;
};
