// The preferences' computer section on its own: a page that answers as told, a
// folder picker that answers for the user and stand-in tools first on PATH.
#include "assistants/stand_in_tools.h"
#include "computer/computer_settings.h"
#include "computer/one_shot.h"
#include "config/preferences_store.h"
#include "desktop/switch_row.h"
#include "desktop/workspace_environment.h"
#include "platform/linux/linux_host_tools.h"
#include "support/test_env.h"
#include "support/wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
const QString kScope = QString(64, u'a');
const QString kOtherScope = QString(64, u'b');
const QString kChanged = "The active workspace or computer access changed.";
const QStringList kActions
    = { "Open website", "Choose folder", "Change folder", "Open folder", "Disconnect folder", "Open terminal" };

EnvironmentScope roster(QMap<QString, QString> people, const QString &scope = kScope)
{
    return { std::move(people), scope };
}

class WorkspaceEnvironmentTest : public ::testing::Test {
public:
    WorkspaceEnvironmentTest()
    {
        m_tools.add("google-chrome-stable", "printf '%s\\n' \"$*\" >> \"$0.runs\"\n");
        m_tools.recorder("xdg-open");
        m_tools.add("x-terminal-emulator", "pwd > \"$0.cwd\"\n");
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_DATA_HOME", home.path() + "/data");
        environment.insert("PATH", m_tools.folder());
        m_host = std::make_unique<LinuxHostTools>(environment);
        folder = QFileInfo(m_dir.path()).canonicalFilePath();
    }

    // Opens the panel and waits for its first roster.
    std::unique_ptr<WorkspaceEnvironment> open(
        std::optional<QString> id = std::nullopt, std::optional<QString> name = std::nullopt)
    {
        WorkspaceEnvironment::Calls calls;
        calls.load = [this](bool includePeople) { return load(includePeople); };
        calls.pickFolder = [this](QString acceptText, QString initial) { return pick(acceptText, initial); };
        calls.hostTools = [this]() -> HostTools * { return hostGone ? nullptr : m_host.get(); };
        auto panel = std::make_unique<WorkspaceEnvironment>(settings, std::move(calls), id, name);
        panel->show();
        EXPECT_TRUE(waitUntil([&] { return !panel->loading(); }));
        return panel;
    }

    QCoro::Task<std::optional<EnvironmentScope>> load(bool)
    {
        ++loads;
        if (hold) {
            const auto released = m_released;
            co_await OneShot::wait(released, 10s);
        }
        // Read after the wait: what changed meanwhile is what the page tells. A copy:
        // QCoro moves from a plain lvalue it is given to return.
        const auto told = page;
        co_return told;
    }
    QCoro::Task<std::optional<QString>> pick(QString acceptText, QString initial)
    {
        asked << acceptText << initial;
        co_return picked;
    }
    void release() { m_released->complete(); }

    static QPushButton *button(const WorkspaceEnvironment &panel, const QString &text)
    {
        for (auto *found : panel.findChildren<QPushButton *>()) {
            if (found->text() == text)
                return found;
        }
        return nullptr;
    }
    static QStringList enabledActions(const WorkspaceEnvironment &panel)
    {
        QStringList enabled;
        for (const auto &text : kActions) {
            const auto *found = button(panel, text);
            if (found && found->isEnabled() && found->isVisibleTo(&panel))
                enabled << text;
        }
        return enabled;
    }
    static QStringList visibleTexts(const WorkspaceEnvironment &panel)
    {
        QStringList texts;
        for (const auto *label : panel.findChildren<QLabel *>()) {
            if (label->isVisibleTo(&panel))
                texts << label->text();
        }
        return texts;
    }
    QStringList browserRuns() const
    {
        QFile file(m_tools.path("google-chrome-stable") + ".runs");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QString key(const QString &id = "dp_nova") const { return ComputerSettings::personKey(kScope, id); }
    static void type(WorkspaceEnvironment &panel, const QString &address)
    {
        auto *field = panel.findChild<QLineEdit *>();
        field->clear();
        QTest::keyClicks(field, address);
    }

    TempHome home;
    PreferencesStore store { home.preferencesPath() };
    ComputerSettings settings { store };
    std::optional<EnvironmentScope> page = roster({ { "dp_nova", "Nova Reyes" }, { "dp_milo", "Milo Chen" } });
    std::optional<QString> picked;
    QStringList asked;
    QString folder;
    int loads = 0;
    bool hold = false;
    bool hostGone = false;
    StandInTools m_tools;
    std::unique_ptr<LinuxHostTools> m_host;
    QTemporaryDir m_dir;
    std::shared_ptr<OneShot> m_released = std::make_shared<OneShot>();
};

TEST_F(WorkspaceEnvironmentTest, WhoIsSelectedFirst)
{
    const QMap<QString, QString> twins { { "dp_a", "Ada" }, { "dp_b", "Ada" }, { "dp_c", "Cy" } };
    const struct {
        const char *what;
        QMap<QString, QString> people;
        std::optional<QString> id;
        std::optional<QString> name;
        std::optional<QString> selected;
    } cases[] = {
        { "the given id, whatever the name", twins, "dp_b", "Cy", "dp_b" },
        { "a name that two people share, no id", twins, std::nullopt, "Ada", std::nullopt },
        { "a name only one person has", twins, std::nullopt, "Cy", "dp_c" },
        { "an id not in the roster falls back to the name", twins, "dp_gone", "Cy", "dp_c" },
        { "nothing given, several people", twins, std::nullopt, std::nullopt, std::nullopt },
        { "nothing given, one person", { { "dp_a", "Ada" } }, std::nullopt, std::nullopt, "dp_a" },
        { "an unknown name, one person", { { "dp_a", "Ada" } }, std::nullopt, "Bo", "dp_a" },
    };
    settings.setEnabled(true);
    for (const auto &c : cases) {
        page = roster(c.people);
        const auto panel = open(c.id, c.name);
        EXPECT_EQ(panel->selectedPerson(), c.selected) << c.what;
        const auto *people = panel->findChild<QComboBox *>("people");
        EXPECT_EQ(people->currentData().toString(), c.selected.value_or(QString())) << c.what;
        EXPECT_EQ(enabledActions(*panel).contains("Open website"), c.selected.has_value()) << c.what;
    }
}

TEST_F(WorkspaceEnvironmentTest, SignedOutAsksToSignInAndOffersNothingElse)
{
    settings.setEnabled(true);
    settings.grantFolder(key(), folder);
    page.reset();
    const auto panel = open("dp_nova", "Nova Reyes");
    EXPECT_TRUE(visibleTexts(*panel).contains("Sign in to connect a workspace on this computer."));
    EXPECT_EQ(enabledActions(*panel), QStringList());
    EXPECT_FALSE(panel->findChild<QLineEdit *>()->isEnabled());
    EXPECT_FALSE(panel->findChild<QComboBox *>("people")->isVisibleTo(panel.get()));

    page = roster({});
    button(*panel, "Refresh connection")->click();
    ASSERT_TRUE(waitUntil([&] { return !panel->loading(); }));
    EXPECT_TRUE(visibleTexts(*panel).contains("Add a Digital Person in Team to configure their environment."));
    EXPECT_FALSE(visibleTexts(*panel).contains("Sign in to connect a workspace on this computer."));
    EXPECT_FALSE(button(*panel, "Refresh connection")->isVisibleTo(panel.get()));
}

TEST_F(WorkspaceEnvironmentTest, TheSwitchTurnsEveryActionOffAndOnAtOnce)
{
    settings.setEnabled(true);
    settings.grantFolder(key(), folder);
    const auto panel = open("dp_nova");
    const QStringList all { "Open website", "Change folder", "Open folder", "Disconnect folder", "Open terminal" };
    EXPECT_EQ(enabledActions(*panel), all);
    auto *access = panel->findChild<SwitchRow *>();
    QTest::mouseClick(access->toggle(), Qt::LeftButton);
    EXPECT_FALSE(settings.enabled());
    EXPECT_EQ(enabledActions(*panel), QStringList());
    EXPECT_TRUE(button(*panel, "Open folder")->isVisibleTo(panel.get())) << "the folder is still granted";
    // Turned on elsewhere (the page, another dialog): the panel follows.
    settings.setEnabled(true);
    EXPECT_TRUE(access->isOn());
    EXPECT_EQ(enabledActions(*panel), all);
}

TEST_F(WorkspaceEnvironmentTest, AFolderIsGrantedThroughThePickerAndDisconnected)
{
    settings.setEnabled(true);
    const auto panel = open("dp_nova");
    EXPECT_TRUE(visibleTexts(*panel).contains("Choose a folder to start a terminal there."));
    EXPECT_EQ(enabledActions(*panel), QStringList({ "Open website", "Choose folder" }));

    picked = folder + "/./";
    button(*panel, "Choose folder")->click();
    ASSERT_TRUE(waitUntil([&] { return settings.folder(key()).has_value() && !panel->busy(); }));
    EXPECT_EQ(asked, QStringList({ "Allow access for Nova Reyes", QString() }));
    EXPECT_EQ(settings.folder(key()), folder) << "stored resolved";
    EXPECT_FALSE(settings.folder(ComputerSettings::personKey(kScope, "dp_milo")));
    EXPECT_TRUE(visibleTexts(*panel).contains(folder));
    EXPECT_TRUE(visibleTexts(*panel).contains("Start a system terminal in the workspace folder."));
    EXPECT_EQ(enabledActions(*panel),
        QStringList({ "Open website", "Change folder", "Open folder", "Disconnect folder", "Open terminal" }));

    button(*panel, "Disconnect folder")->click();
    ASSERT_TRUE(waitUntil([&] { return !panel->busy(); }));
    EXPECT_FALSE(settings.folder(key()));
    EXPECT_FALSE(visibleTexts(*panel).contains(folder));
    EXPECT_TRUE(panel->errorText().isEmpty());
}

TEST_F(WorkspaceEnvironmentTest, TheFolderOpensInTheFileManagerAndATerminal)
{
    settings.setEnabled(true);
    settings.grantFolder(key(), folder);
    const auto panel = open("dp_nova");
    button(*panel, "Open folder")->click();
    ASSERT_TRUE(waitUntil([&] { return !m_tools.recorded("xdg-open").isEmpty(); }));
    EXPECT_EQ(m_tools.recorded("xdg-open"), QStringList({ QUrl::fromLocalFile(folder).toString() }));
    button(*panel, "Open terminal")->click();
    QFile cwd(m_tools.path("x-terminal-emulator") + ".cwd");
    ASSERT_TRUE(waitUntil([&] { return cwd.exists() && cwd.size() > 0; }));
    ASSERT_TRUE(cwd.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(cwd.readAll()).trimmed(), folder);
    EXPECT_TRUE(panel->errorText().isEmpty());
}

TEST_F(WorkspaceEnvironmentTest, OpenWebsiteStartsThePersonsOwnBrowserOrSaysWhy)
{
    settings.setEnabled(true);
    const auto panel = open("dp_nova");
    const struct {
        const char *address;
        bool hostGone;
        QString error;
    } cases[] = {
        { "https://ada@example.com/", false, "Enter an HTTP or HTTPS website address without credentials." },
        { "ftp://example.com/", false, "Enter an HTTP or HTTPS website address without credentials." },
        { "", false, "Enter an HTTP or HTTPS website address without credentials." },
        { "https://example.com/", true, "Could not open the selection. Check that it is available and try again." },
        { "https://example.com/docs", false, QString() },
    };
    for (const auto &c : cases) {
        hostGone = c.hostGone;
        type(*panel, c.address);
        QTest::keyClick(panel->findChild<QLineEdit *>(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !panel->busy(); })) << c.address;
        EXPECT_EQ(panel->errorText(), c.error) << c.address;
        EXPECT_EQ(panel->findChild<QLabel *>("environmentError")->isVisibleTo(panel.get()), !c.error.isEmpty());
    }
    ASSERT_TRUE(waitUntil([&] { return !browserRuns().isEmpty(); }));
    const auto runs = browserRuns();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs[0].startsWith("--user-data-dir=" + home.path() + "/data/Olva/BrowserProfiles/"));
    EXPECT_TRUE(runs[0].endsWith("--no-first-run --no-default-browser-check https://example.com/docs"));

    // Choosing another person starts afresh.
    auto *people = panel->findChild<QComboBox *>("people");
    people->setCurrentIndex(people->findData("dp_milo"));
    Q_EMIT people->activated(people->currentIndex());
    EXPECT_EQ(panel->selectedPerson(), "dp_milo");
    EXPECT_TRUE(panel->findChild<QLineEdit *>()->text().isEmpty());
}

TEST_F(WorkspaceEnvironmentTest, TwoQuickPressesStartOneBrowser)
{
    settings.setEnabled(true);
    const auto panel = open("dp_nova");
    type(*panel, "https://example.com/");
    hold = true;
    button(*panel, "Open website")->click();
    button(*panel, "Open website")->click();
    EXPECT_TRUE(panel->busy());
    EXPECT_EQ(enabledActions(*panel), QStringList()) << "nothing else starts while one runs";
    EXPECT_FALSE(panel->findChild<SwitchRow *>()->isEnabled());
    release();
    ASSERT_TRUE(waitUntil([&] { return !panel->busy(); }));
    ASSERT_TRUE(waitUntil([&] { return !browserRuns().isEmpty(); }));
    QTest::qWait(300);
    EXPECT_EQ(browserRuns().size(), 1);
    EXPECT_EQ(loads, 2) << "the roster once, the press once";
}

TEST_F(WorkspaceEnvironmentTest, WhatChangedBetweenPressAndRunStopsTheAction)
{
    const struct {
        const char *what;
        std::function<void(WorkspaceEnvironmentTest &)> change;
    } cases[] = {
        { "another account or workspace", [](auto &t) { t.page->scope = kOtherScope; } },
        { "the person left", [](auto &t) { t.page->people.remove("dp_nova"); } },
        { "signed out", [](auto &t) { t.page.reset(); } },
        { "computer access off", [](auto &t) { t.settings.setEnabled(false); } },
    };
    for (const auto &c : cases) {
        page = roster({ { "dp_nova", "Nova Reyes" }, { "dp_milo", "Milo Chen" } });
        settings.setEnabled(true);
        hold = false;
        const auto panel = open("dp_nova");
        type(*panel, "https://example.com/");
        hold = true;
        m_released = std::make_shared<OneShot>();
        const int before = loads;
        button(*panel, "Open website")->click();
        c.change(*this);
        hold = false;
        release();
        ASSERT_TRUE(waitUntil([&] { return !panel->busy() && !panel->loading(); })) << c.what;
        EXPECT_EQ(panel->errorText(), kChanged) << c.what;
        EXPECT_EQ(loads, before + 2) << c.what << ": the roster is loaded again";
    }
    QTest::qWait(300);
    EXPECT_TRUE(browserRuns().isEmpty());
}
} // namespace
