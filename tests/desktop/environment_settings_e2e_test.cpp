// The page's "computer-settings" message in the real client against devplatform: the
// web app's own document opens the environment for the person it names; a forged page
// token, a frame of the web app and a frame of another origin open nothing. On the X
// display that scripts/test provides it also keeps pictures of the preferences.
#include "app_shell/app_shell.h"
#include "computer/computer_settings.h"
#include "config/preferences_store.h"
#include "desktop/desktop_settings.h"
#include "desktop/desktop_shell.h"
#include "desktop/main_window.h"
#include "desktop/olva_app.h"
#include "desktop/preferences_dialog.h"
#include "desktop/workspace_environment.h"
#include "e2e/devplatform_process.h"
#include "support/fake_platform.h"
#include "support/page_script.h"
#include "support/test_env.h"
#include "support/wait.h"
#include "theme/theme.h"
#include "updater/update_installer.h"
#include "updater/updater.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {
const QString kFrame = QStringLiteral("document.getElementById('frame').contentWindow");
// Sixteen characters of the page token's alphabet that are not this document's token.
const QString kForgedToken = QStringLiteral("AAAAAAAAAAAAAAAA");

class EnvironmentSettingsEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform.started());
        applyOlvaTheme();
        // Copilot's first-run introduction is a modal dialog of its own.
        store.setBool(QStringLiteral("copilot.introduced"), true);
        shell.initWindow();
        root
            = std::make_unique<OlvaApp>(settings, updater, AppConfig::forTests(platform.origin()), shell, *fake.opener);
        root->start({});
        ASSERT_TRUE(
            waitUntil([&] { return app() && app()->loaded() && app()->progress() == 100 && shell.app(); }, 30000));
        folder = QFileInfo(m_dir.path()).canonicalFilePath();
    }

    void TearDown() override
    {
        if (auto *open = dialog())
            open->reject();
    }

    AppShell *app() const { return root ? root->appShell() : nullptr; }
    QVariant eval(const QString &script) { return evalInPage(app()->webPage(), script); }
    bool waitForScript(const QString &script, int timeoutMs = 15000)
    {
        return waitForPageScript(app()->webPage(), script, timeoutMs);
    }
    void signInTo(const QString &path)
    {
        app()->navigate("/api/dev/sign-in?user=ada&next=" + path);
        ASSERT_TRUE(
            waitUntil([&] { return app()->webPage()->url().path() == path && app()->progress() == 100; }, 20000));
        ASSERT_TRUE(waitForScript("window.olvaDesktop?.isApp === true && !!window.olvaDesktop.openComputerSettings"));
    }
    QString scope() const
    {
        return devplatformScope(app()->config().webOriginText());
    }
    QString key(const QString &id) const { return ComputerSettings::personKey(scope(), id); }

    PreferencesDialog *dialog() const
    {
        for (auto *found : shell.window()->findChildren<PreferencesDialog *>()) {
            if (found->isVisible())
                return found;
        }
        return nullptr;
    }
    // The panel of the dialog that opened, once its roster is in.
    WorkspaceEnvironment *openedPanel()
    {
        WorkspaceEnvironment *panel = nullptr;
        waitUntil(
            [&] {
                panel = dialog() ? dialog()->findChild<WorkspaceEnvironment *>() : nullptr;
                return panel && !panel->loading();
            },
            20000);
        return panel;
    }
    void closeDialog()
    {
        dialog()->reject();
        ASSERT_TRUE(waitUntil([&] { return !dialog(); }));
    }

    // What the dialog draws on the X display, kept under the build folder's test
    // artefacts. Drawn by the dialog itself: parallel tests share the display.
    void screenshot(const QString &name)
    {
        QTest::qWait(600);
        const auto target = QStringLiteral(OLVA_TEST_ARTEFACT_DIR "/preferences");
        QDir().mkpath(target);
        EXPECT_TRUE(dialog()->grab().save(target + u'/' + name)) << name.toStdString();
    }

    TempHome home;
    PreferencesStore store { home.preferencesPath() };
    DesktopSettings settings { store };
    DevplatformProcess platform;
    FakePlatform fake;
    DesktopShell shell { settings, false, std::move(fake.services) };
    Updater updater { QStringLiteral("0.1.0"), platform.origin(), createUpdateInstaller() };
    std::unique_ptr<OlvaApp> root;
    QTemporaryDir m_dir;
    QString folder;
};

TEST_F(EnvironmentSettingsEndToEnd, TheLabOpensTheEnvironmentForThePersonItNames)
{
    signInTo("/lab");
    app()->computerSettings()->setEnabled(true);
    app()->computerSettings()->grantFolder(key("dp_nova"), folder);
    // A forged token first: had it been taken, its person would be the one shown.
    eval(QStringLiteral("OlvaNative.postMessage(JSON.stringify({type: 'computer-settings', page: '%1',"
                        " workerId: 'dp_kai', name: 'Kai Nakamura'}))")
             .arg(kForgedToken));
    eval("window.olvaDesktop.openComputerSettings('dp_nova', 'Nova Reyes')");
    auto *panel = openedPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(dialog()->windowTitle(), "Environment");
    EXPECT_TRUE(dialog()->computerOnly());
    EXPECT_EQ(panel->selectedPerson(), "dp_nova");
    EXPECT_EQ(shell.window()->findChildren<PreferencesDialog *>().size(), 1);
    screenshot("environment.png");
    closeDialog();

    // By name alone, the one person of that name.
    eval("window.olvaDesktop.openComputerSettings(null, 'Milo Chen')");
    panel = openedPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->selectedPerson(), "dp_milo");
}

TEST_F(EnvironmentSettingsEndToEnd, FramesOpenNothing)
{
    signInTo("/frame");
    ASSERT_TRUE(waitForScript(kFrame + ".olvaDesktop?.isApp === true"));
    EXPECT_EQ(eval("typeof " + kFrame + ".olvaDesktop.openComputerSettings").toString(), "undefined");
    eval(QStringLiteral("%1.olvaDesktop.send({type: 'computer-settings', page: '%2', workerId: 'dp_kai'})")
             .arg(kFrame, kForgedToken));
    eval("window.olvaDesktop.openComputerSettings('dp_nova', 'Nova Reyes')");
    auto *panel = openedPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->selectedPerson(), "dp_nova") << "the frame's message opened nothing";
    closeDialog();

    app()->navigate("/frame?inner=second");
    ASSERT_TRUE(
        waitUntil([&] { return app()->webPage()->url().query() == "inner=second" && app()->progress() == 100; }));
    ASSERT_TRUE(waitForScript("window.olvaDesktop?.isApp === true && !!window.olvaDesktop.openComputerSettings"));
    ASSERT_TRUE(waitForScript(kFrame + ".postMessage('try-computer-settings', '*'), !!window.frameReport?.tried"));
    EXPECT_EQ(eval("frameReport.tried.join()").toString(), "top channel refused");
    eval("window.olvaDesktop.openComputerSettings('dp_milo', 'Milo Chen')");
    panel = openedPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->selectedPerson(), "dp_milo") << "the foreign frame opened nothing";
}

TEST_F(EnvironmentSettingsEndToEnd, PicturesOfBothForms)
{
    // Before signing in: the page cannot name an account.
    root->showPreferences(true);
    auto *panel = openedPanel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->selectedPerson());
    screenshot("environment-signed-out.png");
    closeDialog();

    signInTo("/lab");
    app()->computerSettings()->setEnabled(true);
    app()->computerSettings()->grantFolder(key("dp_nova"), folder);
    root->showPreferences(false);
    panel = openedPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(dialog()->windowTitle(), "Settings");
    auto *people = panel->findChild<QComboBox *>("people");
    people->setCurrentIndex(people->findData("dp_nova"));
    Q_EMIT people->activated(people->currentIndex());
    EXPECT_EQ(panel->selectedPerson(), "dp_nova");
    screenshot("settings.png");
}
} // namespace
