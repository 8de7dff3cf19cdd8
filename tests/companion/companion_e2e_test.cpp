// The desktop companion in the real client against devplatform: the people page picks
// a person, the companion window shows them, its chat reaches the page, and a folder
// write waiting for approval is answered from the companion.
#include "app_shell/app_shell.h"
#include "app_shell/command_strip.h"
#include "computer/computer_settings.h"
#include "config/preferences_store.h"
#include "desktop/companion/chat_view.h"
#include "desktop/companion/companion_window.h"
#include "desktop/companion/figure_view.h"
#include "desktop/companion_window_host.h"
#include "desktop/desktop_companion.h"
#include "desktop/desktop_settings.h"
#include "desktop/desktop_shell.h"
#include "desktop/olva_app.h"
#include "e2e/devplatform_process.h"
#include "support/fake_platform.h"
#include "support/page_script.h"
#include "support/test_env.h"
#include "support/wait.h"
#include "updater/update_installer.h"
#include "updater/updater.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {
const QString kNova = QStringLiteral("Nova Reyes (dp_nova)");

class CompanionEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform.started());
        shell.initWindow();
        root
            = std::make_unique<OlvaApp>(settings, updater, AppConfig::forTests(platform.origin()), shell, *fake.opener);
        root->start({});
        ASSERT_TRUE(waitUntil([&] { return app() && app()->loaded() && shell.app(); }, 30000));
        app()->navigate("/api/dev/sign-in?user=ada&next=/workers/desktop-peoples");
        ASSERT_TRUE(waitForScript("window.__peoples?.people.length === 7 && window.olvaDesktop?.isApp === true"));
        auto *computer = app()->computerSettings();
        computer->setEnabled(true);
        computer->grantFolder(ComputerSettings::personKey(scope(), "dp_nova"), folder.path());
        computer->setMode(scope(), kNova, WorkerMode::manual);
    }

    AppShell *app() const { return root ? root->appShell() : nullptr; }

    QString scope() const
    {
        return devplatformScope(app()->config().webOriginText());
    }

    QVariant eval(const QString &script) { return evalInPage(app()->webPage(), script); }
    bool waitForScript(const QString &script, int timeoutMs = 15000)
    {
        return waitForPageScript(app()->webPage(), script, timeoutMs);
    }

    CompanionWindow *companion() const
    {
        auto *host = shell.companion().host();
        return host ? qobject_cast<CompanionWindow *>(host->window().window()) : nullptr;
    }

    // Kept as artefacts: what the window draws, and what the X screen shows of it.
    void screenshot(const QString &name)
    {
        QCoreApplication::processEvents();
        QTest::qWait(300);
        const QString folder = QStringLiteral(OLVA_TEST_ARTEFACT_DIR "/companion");
        QDir().mkpath(folder);
        EXPECT_TRUE(companion()->grab().save(folder + '/' + name + ".png"));
        const QRect area = companion()->frameGeometry().adjusted(-20, -20, 20, 20);
        companion()
            ->screen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(folder + '/' + name + "-screen.png");
    }

    TempHome home;
    PreferencesStore store { home.preferencesPath() };
    DesktopSettings settings { store };
    DevplatformProcess platform;
    FakePlatform fake;
    DesktopShell shell { settings, false, std::move(fake.services) };
    Updater updater { QStringLiteral("0.1.0"), platform.origin(), createUpdateInstaller() };
    std::unique_ptr<OlvaApp> root;
    QTemporaryDir folder;
};

TEST_F(CompanionEndToEnd, ChoosingChattingAndAllowingAWrite)
{
    eval("document.getElementById('choose-dp_nova').click()");
    ASSERT_TRUE(waitUntil(
        [&] { return companion() && companion()->isVisible() && companion()->worker() == "dp_nova"; }, 20000));
    ASSERT_TRUE(waitForScript("__peoples.current === 'dp_nova'"));
    EXPECT_TRUE(eval("__peoples.replies.some(r => r.ok === true && r.worker === 'dp_nova')").toBool());
    EXPECT_EQ(settings.companion(), (QStringList { scope(), "dp_nova", "Nova Reyes", "3" }));
    ASSERT_TRUE(waitUntil([&] { return companion()->roster().size() == 7; }));
    EXPECT_EQ(companion()->greeting(), "Ready when you are.");
    const QRect screen = companion()->screen()->availableGeometry();
    EXPECT_GT(companion()->geometry().center().x(), screen.center().x()) << "near the bottom-right";
    EXPECT_GT(companion()->geometry().center().y(), screen.center().y());
    screenshot("collapsed-figure");
    companion()->setHover(true);
    EXPECT_EQ(companion()->bubble(), "Ready when you are.");
    screenshot("collapsed-figure-greeting");
    companion()->setHover(false);

    QTest::mouseClick(companion()->figureView(), Qt::LeftButton);
    ASSERT_TRUE(companion()->expanded());
    ASSERT_TRUE(
        waitForScript("__peoples.actions.filter(a => a.action === 'open' || a.action === 'chat').length === 2"));
    auto *chat = companion()->chatView();
    chat->composer()->setPlainText("Please tidy the notes");
    QTest::keyClick(chat->composer(), Qt::Key_Return);
    ASSERT_TRUE(waitForScript("__peoples.actions.some(a => a.action === 'send' && a.text === 'Please tidy the notes'"
                              " && a.worker === 'dp_nova' && a.scope === __peoples.scope)"));
    ASSERT_TRUE(waitUntil([&] { return companion()->panel().value("messages").toArray().size() == 2; }, 10000))
        << "the person's answer comes back through the panel";
    EXPECT_EQ(
        companion()->panel().value("messages").toArray()[1].toObject().value("text"), "On it: Please tidy the notes");
    screenshot("chat-panel");

    eval("document.getElementById('btn-write').click()");
    ASSERT_TRUE(waitUntil([&] { return !companion()->reviewId().isEmpty(); }, 20000));
    EXPECT_TRUE(companion()->reviewText().startsWith(kNova + "\r\nWorking directory: "));
    EXPECT_TRUE(companion()->reviewText().contains("to leave you a note"));
    EXPECT_TRUE(chat->reviewCard()->isVisible());
    EXPECT_TRUE(app()->commandStrip().isVisible()) << "the strip asks too";
    QTest::qWait(300);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("companion.txt")));
    screenshot("review-card");

    QTest::mouseClick(chat->allowButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForScript("__peoples.answers.length === 1"));
    EXPECT_EQ(eval("__peoples.answers[0].content").toString(), "Exit code: 0\nSaved companion.txt");
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("companion.txt")));
    EXPECT_TRUE(waitUntil([&] { return !app()->commandStrip().isVisible(); }));
}

TEST_F(CompanionEndToEnd, ASwitchOfWorkspaceDeclinesTheWaitingWrite)
{
    eval("document.getElementById('choose-dp_nova').click()");
    ASSERT_TRUE(waitUntil([&] { return companion() && companion()->worker() == "dp_nova"; }, 20000));
    ASSERT_TRUE(waitForScript("__peoples.current === 'dp_nova'"));
    eval("document.getElementById('btn-write').click()");
    ASSERT_TRUE(waitUntil([&] { return !companion()->reviewId().isEmpty(); }, 20000));
    eval("window.olvaDesktop.personCompanion('other', 'f'.repeat(64))");
    ASSERT_TRUE(waitForScript("__peoples.answers.length === 1"));
    EXPECT_EQ(
        eval("__peoples.answers[0].error").toString(), "The terminal command was declined or its approval expired.");
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("companion.txt")));
    EXPECT_TRUE(waitUntil([&] { return !companion()->isVisible(); })) << "the other workspace has no companion";
    EXPECT_EQ(settings.companion()->at(1), "dp_nova") << "the choice stays for its own workspace";
}
} // namespace
