#pragma once

#include "updater/update_state.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class DesktopSettings;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SwitchRow;
class Updater;

// The native settings of the main window. The full form ("Settings") holds the desktop
// switches, the entry to Copilot's settings, the computer environment and the update
// status; the environment-only form ("Environment") only the environment. Switches
// show what is stored, read again at every redraw.
class PreferencesDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreferencesDialog)

public:
    static constexpr int kContentWidth = 460;
    static constexpr int kFloatingMessageMs = 4000;

    // What the dialog reaches around it; an unset call leaves its row out or does nothing.
    struct Calls final {
        // The desktop shell's switches (rows 1 to 4) exist only with a shell.
        bool hasShell = false;
        std::function<bool()> launchAtLogin;
        std::function<void(bool on)> setLaunchAtLogin;
        std::function<void()> applyVoiceShortcut;
        // Shows or hides the floating person; false when it could not.
        std::function<QCoro::Task<bool>(bool on)> setFloatingPerson;
        // Set once Copilot's settings are loaded: opens its settings page.
        std::function<void()> openCopilotSettings;
        // The computer environment section for the given person, when computer
        // settings are available.
        std::function<QWidget *(QWidget *parent)> environmentSection;
    };

    PreferencesDialog(DesktopSettings &settings, Updater *updater, QString version, bool computerOnly, Calls calls,
        QWidget *parent = nullptr);

    // "Olva 1.4.0 · up to date" and the like.
    static QString updateText(const UpdateState &state, const QString &version);

    bool computerOnly() const { return m_computerOnly; }
    SwitchRow *row(const QString &title) const;
    QLabel *updateStatus() const { return m_updateStatus; }
    QPushButton *updateButton() const { return m_updateButton; }
    QLabel *floatingMessage() const { return m_floatingMessage; }
    // Redraws the update row for `state` (the updater's, whenever it changes).
    void showUpdateState(const UpdateState &state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QScrollArea *buildScroll(QWidget *content);
    // The list as tall as its rows, at most the screen's height less a margin.
    void fitToContent();
    void addDesktopRows();
    void addCopilotEntry();
    void addUpdateRows();
    SwitchRow *addSwitch(const QString &title, const QString &subtitle, std::function<void(bool)> onChange);
    void redraw();
    QCoro::Task<> switchFloatingPerson(bool on);
    void onUpdateButton();

    DesktopSettings &m_settings;
    QPointer<Updater> m_updater;
    QString m_version;
    bool m_computerOnly;
    Calls m_calls;
    bool m_launchAtLogin = false;
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_content = nullptr;
    QScrollArea *m_scroll = nullptr;
    QList<SwitchRow *> m_switches;
    SwitchRow *m_launchRow = nullptr;
    SwitchRow *m_backgroundRow = nullptr;
    SwitchRow *m_voiceRow = nullptr;
    SwitchRow *m_floatingRow = nullptr;
    SwitchRow *m_autoUpdateRow = nullptr;
    QLabel *m_floatingMessage = nullptr;
    QLabel *m_updateStatus = nullptr;
    QPushButton *m_updateButton = nullptr;
    UpdateStage m_stage = UpdateStage::idle;
};
