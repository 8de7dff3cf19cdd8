// The menu bar of the real client on a private X display, against devplatform.
#include "app_shell/app_shell.h"
#include "app_shell/command_strip.h"
#include "config/preferences_store.h"
#include "desktop/about_box.h"
#include "desktop/app_menus.h"
#include "desktop/desktop_settings.h"
#include "desktop/desktop_shell.h"
#include "desktop/main_window.h"
#include "desktop/olva_app.h"
#include "desktop/preferences_dialog.h"
#include "desktop/switch_row.h"
#include "e2e/devplatform_process.h"
#include "platform/fakes/fake_global_hotkeys.h"
#include "private_session.h"
#include "support/fake_platform.h"
#include "support/page_script.h"
#include "support/test_env.h"
#include "support/wait.h"
#include "theme/theme.h"
#include "updater/update_installer.h"
#include "updater/updater.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {
class AppMenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!privateSession().hasDisplay())
            GTEST_SKIP() << "no private X display (Xvfb missing)";
        ASSERT_TRUE(platform.started());
        applyOlvaTheme();
        // Copilot's first-run introduction is a modal dialog that would take the keys.
        store.setBool(QStringLiteral("copilot.introduced"), true);
        auto fakeHotkeys = std::make_unique<FakeGlobalHotkeys>();
        hotkeys = fakeHotkeys.get();
        fake.services->hotkeys = std::move(fakeHotkeys);
        shell = std::make_unique<DesktopShell>(settings, false, std::move(fake.services));
        shell->initWindow();
        root = std::make_unique<OlvaApp>(
            settings, updater, AppConfig::forTests(platform.origin()), *shell, *fake.opener);
        root->start({});
        ASSERT_TRUE(waitForPath("/home"));
        // No window manager runs on the private display: focus is asked for once mapped.
        shell->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell->window()));
    }

    QWebEnginePage *page() const { return root->appShell()->webPage(); }
    bool waitForPath(const QString &path)
    {
        return waitUntil(
            [&] {
                return root->appShell()->loaded() && root->appShell()->progress() == 100
                    && page()->url().path() == path;
            },
            20000);
    }
    QVariant eval(const QString &script) { return evalInPage(page(), script); }
    QMenuBar *bar() const { return root->menus()->bar(); }
    QMenu *menu(const QString &title) const
    {
        for (auto *action : bar()->actions()) {
            if (action->text() == title)
                return action->menu();
        }
        return nullptr;
    }
    QAction *item(const QString &menuTitle, const QString &label) const
    {
        auto *found = menu(menuTitle);
        for (auto *action : found ? found->actions() : QList<QAction *>()) {
            if (action->text() == label)
                return action;
        }
        return nullptr;
    }
    QStringList texts(const QString &menuTitle) const
    {
        QStringList out;
        for (auto *action : menu(menuTitle)->actions())
            out << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return out;
    }

    TempHome home;
    PreferencesStore store { home.preferencesPath() };
    DesktopSettings settings { store };
    DevplatformProcess platform;
    FakePlatform fake;
    FakeGlobalHotkeys *hotkeys = nullptr;
    Updater updater { QStringLiteral("0.1.0"), platform.origin(), createUpdateInstaller() };
    std::unique_ptr<DesktopShell> shell;
    std::unique_ptr<OlvaApp> root;
};

TEST_F(AppMenusTest, TheBarHoldsTheGroupsWithSettingsAndQuitUnderFile)
{
    QStringList titles;
    for (auto *action : bar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, QStringList({ "File", "Edit", "View", "Go", "Computer", "Copilot", "Help" }));
    EXPECT_EQ(texts("File"),
        QStringList({ "Send Olva to a meeting", "Record a meeting", "New chat", "-", "Settings…", "-", "Close window",
            "Quit Olva" }));
    EXPECT_EQ(item("Go", "Meetings")->shortcut().toString(QKeySequence::NativeText), "Ctrl+3");
    EXPECT_EQ(item("File", "Settings…")->shortcut().toString(QKeySequence::NativeText), "Ctrl+,");
    // One key, one meaning: the review strip's focus key is no menu shortcut.
    for (auto *action : bar()->findChildren<QAction *>())
        EXPECT_NE(action->shortcut(), CommandStrip::focusKeys()) << action->text().toStdString();
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_LT(bar()->geometry().bottom(), root->appShell()->geometry().top()) << "the bar sits above the page";

    if (const auto path = qEnvironmentVariable("OLVA_MENU_SCREENSHOT"); !path.isEmpty()) {
        menu("File")->popup(bar()->mapToGlobal(bar()->actionGeometry(bar()->actions().first()).bottomLeft()));
        QTest::qWait(800);
        QGuiApplication::primaryScreen()->grabWindow(0).save(path);
        menu("File")->hide();
    }
}

TEST_F(AppMenusTest, CtrlThreeAndSendToAMeetingBothLoadMeetings)
{
    root->appShell()->webView()->setFocus();
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("ctrl+3") }));
    EXPECT_TRUE(waitForPath("/meetings"));
    root->appShell()->navigate("/home");
    ASSERT_TRUE(waitForPath("/home"));
    item("File", "Send Olva to a meeting")->trigger();
    EXPECT_TRUE(waitForPath("/meetings"));
}

TEST_F(AppMenusTest, BackOnTheFirstPageDoesNothing)
{
    item("View", "Back")->trigger();
    QTest::qWait(500);
    EXPECT_EQ(page()->url().path(), "/home");
    EXPECT_EQ(root->appShell()->progress(), 100) << "no load started";
    root->appShell()->navigate("/chat");
    ASSERT_TRUE(waitForPath("/chat"));
    item("View", "Back")->trigger();
    EXPECT_TRUE(waitForPath("/home")) << "with history, Back goes back";
}

TEST_F(AppMenusTest, CopyCopiesTheSelectedPageText)
{
    const auto selected = eval("const range = document.createRange();"
                               "range.selectNodeContents(document.querySelector('h1') || document.body);"
                               "getSelection().removeAllRanges(); getSelection().addRange(range);"
                               "getSelection().toString()")
                              .toString();
    ASSERT_FALSE(selected.trimmed().isEmpty());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    root->appShell()->webView()->setFocus();
    item("Edit", "Copy")->trigger();
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text() == selected; }))
        << QGuiApplication::clipboard()->text().toStdString();
}
TEST_F(AppMenusTest, AboutShowsTheVersionTheMarkAndTheNoticeOnce)
{
    item("Help", "About Olva")->trigger();
    item("Help", "About Olva")->trigger();
    QMessageBox *box = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        box = shell->window()->findChild<QMessageBox *>("aboutBox");
        return box && box->isVisible();
    }));
    EXPECT_EQ(shell->window()->findChildren<QMessageBox *>("aboutBox").size(), 1);
    EXPECT_EQ(box->text(), "Olva");
    EXPECT_EQ(box->informativeText(),
        "Version " + root->appShell()->config().version + "\n" + QString::fromUtf8(kLegalNotice));
    EXPECT_FALSE(box->iconPixmap().isNull());
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !box || !box->isVisible(); }));
}

QList<PreferencesDialog *> dialogsOf(QWidget *window)
{
    QList<PreferencesDialog *> open;
    for (auto *dialog : window->findChildren<PreferencesDialog *>()) {
        if (dialog->isVisible())
            open << dialog;
    }
    return open;
}

TEST_F(AppMenusTest, TwoQuickSettingsOpenOneDialogWhoseSwitchesTakeEffect)
{
    item("File", "Settings…")->trigger();
    item("File", "Settings…")->trigger();
    ASSERT_TRUE(waitUntil([&] { return dialogsOf(shell->window()).size() == 1; }));
    QTest::qWait(200);
    ASSERT_EQ(dialogsOf(shell->window()).size(), 1);
    auto *dialog = dialogsOf(shell->window()).first();
    EXPECT_EQ(dialog->windowTitle(), "Settings");
    EXPECT_TRUE(dialog->isModal());
    ASSERT_TRUE(
        waitUntil([&] { return shell->app() && hotkeys->isRegistered(DesktopShell::voiceHotKey().identifier); }));

    if (const auto dir = qEnvironmentVariable("OLVA_PREFERENCES_SCREENSHOTS"); !dir.isEmpty()) {
        QTest::qWait(600);
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/preferences-settings.png");
    }
    QTest::mouseClick(dialog->row("Voice shortcut")->toggle(), Qt::LeftButton);
    EXPECT_FALSE(hotkeys->isRegistered(DesktopShell::voiceHotKey().identifier)) << "the grab is released at once";
    const auto entry = home.configHome() + "/autostart/" + AppConfig::instance().appId + ".desktop";
    EXPECT_FALSE(QFile::exists(entry));
    QTest::mouseClick(dialog->row("Open Olva when I sign in to this computer")->toggle(), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(entry)) << entry.toStdString();
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return dialogsOf(shell->window()).isEmpty(); }));

    item("Computer", "Environment…")->trigger();
    ASSERT_TRUE(waitUntil([&] { return dialogsOf(shell->window()).size() == 1; }));
    EXPECT_EQ(dialogsOf(shell->window()).first()->windowTitle(), "Environment");
    if (const auto dir = qEnvironmentVariable("OLVA_PREFERENCES_SCREENSHOTS"); !dir.isEmpty()) {
        QTest::qWait(600);
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/preferences-environment.png");
    }
}
} // namespace
