#include "app_shell/command_strip.h"
#include "app_shell/environment_dialogs.h"
#include "computer/desktop_requests.h"
#include "desktop/main_window.h"
#include "lab_fixture.h"
#include "theme/theme.h"

#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

namespace {
// The review strip and the environment dialogs in the themed main window on the X
// screen, saved as pictures to look at, and answered with the keyboard.
class GateScreenshots : public LabFixture {
protected:
    void SetUp() override
    {
        applyOlvaTheme();
        LabFixture::SetUp();
        m_window.setContent(shell.get());
        shell->show();
        m_window.resize(1280, 800);
        m_window.move(0, 0);
        m_window.show();
        auto *settings = shell->computerSettings();
        settings->setEnabled(true);
        m_folder = QFileInfo(m_dir.path()).canonicalFilePath();
        settings->grantFolder(key(), m_folder);
        settings->setMode(scope(), kWorker, WorkerMode::manual);
    }

    void TearDown() override
    {
        // The window must not delete the web host: the fixture owns it.
        if (shell)
            shell->setParent(nullptr);
        LabFixture::TearDown();
    }

    // The whole X screen, kept under the build folder's test artefacts.
    void save(const QString &name)
    {
        QTest::qWait(600);
        const auto folder = QStringLiteral(OLVA_TEST_ARTEFACT_DIR);
        QDir().mkpath(folder);
        const auto picture = QGuiApplication::primaryScreen()->grabWindow(0);
        EXPECT_TRUE(picture.save(folder + u'/' + name)) << name.toStdString();
    }

    QDialog *dialog() const { return shell->environmentDialogs().openDialog(); }
    bool waitForDialog()
    {
        return waitUntil([&] { return dialog() && dialog()->isVisible(); }, 10000);
    }
    void press(Qt::Key key)
    {
        QWidget *target = dialog()->focusWidget() ? dialog()->focusWidget() : dialog();
        QTest::keyClick(target, key);
    }
    void sendEnvironment(const QString &id, const QString &arguments)
    {
        eval(QStringLiteral("lab.call('workspaceEnvironment', %1, %2, %3)").arg(js(id), js(kWorker), arguments));
    }

    MainWindow m_window;
    QTemporaryDir m_dir;
    QString m_folder;
};

TEST_F(GateScreenshots, TheReviewStrip)
{
    eval(QStringLiteral("window.olvaDesktop.requestTerminal('s1', %1, %2, 'To see what the build left behind.')")
             .arg(js(kWorker), js(R"(olva-term {"op":"run","command":"ls -la build && git status --short"})")));
    ASSERT_TRUE(waitUntil([&] { return shell->commandStrip().isVisible(); }, 10000));
    save(QStringLiteral("review-strip.png"));
    QTest::mouseClick(shell->commandStrip().declineButton(), Qt::LeftButton);
    EXPECT_EQ(reply("olva:terminal", "s1").value("error").toString(),
        "The terminal command was declined or its approval expired.");
}

TEST_F(GateScreenshots, TheModeDialogIsAnsweredByKeyboardWhileTheClientRunsOn)
{
    sendEnvironment("m1", "false, 'plan', false");
    ASSERT_TRUE(waitForDialog());
    save(QStringLiteral("dialog-change-mode.png"));
    EXPECT_TRUE(dialog()->isModal());
    // Page messages are still handled while the dialog is open.
    eval(QStringLiteral("window.olvaDesktop.requestTerminal('d1', %1, 'pwd', '')").arg(js(kWorker)));
    EXPECT_EQ(reply("olva:terminal", "d1").value("error").toString(), "Finish changing the desktop settings first.");
    press(Qt::Key_Escape);
    EXPECT_EQ(reply("olva:environment", "m1").value("mode").toString(), "manual");

    sendEnvironment("m2", "false, 'plan', false");
    ASSERT_TRUE(waitForDialog());
    press(Qt::Key_Return);
    EXPECT_EQ(reply("olva:environment", "m2").value("mode").toString(), "plan");
}

TEST_F(GateScreenshots, TheFolderAndWorktreeDialogs)
{
    sendEnvironment("c1", "false, undefined, true");
    ASSERT_TRUE(waitForDialog());
    save(QStringLiteral("dialog-disconnect-folder.png"));
    press(Qt::Key_Escape);
    EXPECT_TRUE(reply("olva:environment", "c1").value("scoped").toBool());

    sendEnvironment("p1", "true");
    ASSERT_TRUE(waitForDialog());
    save(QStringLiteral("dialog-folder-picker.png"));
    press(Qt::Key_Escape);
    EXPECT_EQ(reply("olva:environment", "p1").value("folder").toString(), m_folder);

    QProcess::execute(QStringLiteral("git"), { "-C", m_folder, "init", "-q" });
    sendEnvironment("w1", "false, undefined, false, 'worktree', ''");
    ASSERT_TRUE(waitForDialog());
    save(QStringLiteral("dialog-give-worktree.png"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(reply("olva:environment", "w1").contains("worktree"));

    QTemporaryDir worktree;
    shell->computerSettings()->setWorktree(
        key(), PersonWorktree { QStringLiteral("olva/nova-reyes-dpnova"), worktree.path() });
    sendEnvironment("w2", "false, undefined, false, 'worktree', 'off'");
    ASSERT_TRUE(waitForDialog());
    save(QStringLiteral("dialog-main-folder.png"));
    press(Qt::Key_Escape);
    EXPECT_EQ(reply("olva:environment", "w2").value("worktree").toString(), "olva/nova-reyes-dpnova");
}
} // namespace
