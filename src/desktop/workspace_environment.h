#pragma once

#include "computer/workspace_environment.h"
#include "config/result.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ComputerSettings;
class HostTools;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class SwitchRow;

// The computer section of the preferences: the global computer-access switch and one
// digital person's environment on this computer (its own browser, its granted folder,
// a terminal there). The people come from the page; every action first asks the page
// again whether the account, the person and the switch are still what the panel shows.
class WorkspaceEnvironment final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkspaceEnvironment)

public:
    // What the panel reaches around it.
    struct Calls final {
        // The page's account scope and people.
        EnvironmentLoader load;
        // The system's folder picker, modal to this panel's window.
        FolderPicker pickFolder;
        // The tools that open a terminal, the file manager or a browser; null once gone.
        std::function<HostTools *()> hostTools;
        // Holds the loading bar still.
        bool reduceMotion = false;
    };

    // `personId` and `personName` say whom to select first, when they are in the roster.
    WorkspaceEnvironment(ComputerSettings &settings, Calls calls, std::optional<QString> personId = std::nullopt,
        std::optional<QString> personName = std::nullopt, QWidget *parent = nullptr);
    ~WorkspaceEnvironment() override;

    // Asks the page for its people again and selects by the rules of the constructor.
    QCoro::Task<> loadRoster();

    std::optional<QString> selectedPerson() const { return m_selected; }
    bool busy() const { return m_busy; }
    bool loading() const { return m_loading; }
    QString errorText() const { return m_error; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Action { website, chooseFolder, openFolder, disconnectFolder, terminal };

    void build();
    void buildPeople();
    void buildSections();
    void preselect();
    void redraw();
    void redrawPeople();
    void fillPeople();
    bool ready() const;
    std::optional<QString> key() const;
    void onPersonChosen(int index);
    void press(Action action);
    QCoro::Task<> act(QString scope, QString personId, Action action, QString address);
    QCoro::Task<Result<Done>> run(QString scope, QString personId, Action action, QString address);

    QPointer<ComputerSettings> m_settings;
    Calls m_calls;
    std::optional<QString> m_preselectId;
    std::optional<QString> m_preselectName;
    // The roster: nothing while it loads or when the page told no account.
    std::optional<EnvironmentScope> m_roster;
    bool m_loading = false;
    int m_rosterRound = 0;
    std::optional<QString> m_selected;
    bool m_busy = false;
    QString m_error;

    SwitchRow *m_access = nullptr;
    QProgressBar *m_progress = nullptr;
    QWidget *m_signedOut = nullptr;
    QComboBox *m_people = nullptr;
    QLabel *m_noPeople = nullptr;
    QLineEdit *m_website = nullptr;
    QPushButton *m_openWebsite = nullptr;
    QLabel *m_directory = nullptr;
    QPushButton *m_chooseFolder = nullptr;
    QPushButton *m_openFolder = nullptr;
    QPushButton *m_disconnectFolder = nullptr;
    QLabel *m_terminalText = nullptr;
    QPushButton *m_openTerminal = nullptr;
    QLabel *m_errorLabel = nullptr;
};
