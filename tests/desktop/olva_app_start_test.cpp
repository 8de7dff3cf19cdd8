// What the shell has set up by the end of the first page load, and what waits for it:
// the tray is up, so that closing the window hides it from the start; Copilot's
// permissions, whose reading can hold the event loop, are read only afterwards.
#include "app_shell/app_shell.h"
#include "config/preferences_store.h"
#include "copilot/copilot_settings.h"
#include "desktop/desktop_settings.h"
#include "desktop/desktop_shell.h"
#include "desktop/olva_app.h"
#include "e2e/devplatform_process.h"
#include "platform/fakes/fake_capture_channel.h"
#include "platform/fakes/fake_global_hotkeys.h"
#include "platform/fakes/fake_tray.h"
#include "support/fake_platform.h"
#include "support/test_env.h"
#include "support/wait.h"
#include "updater/update_installer.h"
#include "updater/updater.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {
const QString kPermissions = QStringLiteral("permissions");

class OlvaAppStart : public testing::Test {
protected:
    // Starts the root view on `origin` and notes what was set up when the first load ended.
    void start(const QUrl &origin)
    {
        auto capture = std::make_unique<FakeCaptureChannel>();
        channel = capture.get();
        fakes.services->capture = std::move(capture);
        fakes.services->hotkeys = std::make_unique<FakeGlobalHotkeys>();
        fakes.services->tray = std::make_unique<FakeTray>();
        shell = std::make_unique<DesktopShell>(settings, false, std::move(fakes.services));
        shell->initWindow();
        root = std::make_unique<OlvaApp>(settings, updater, AppConfig::forTests(origin), *shell, *fakes.opener);
        QObject::connect(root->appShell()->webPage(), &QWebEnginePage::loadFinished, shell.get(), [this] {
            if (firstLoadEnded)
                return;
            firstLoadEnded = true;
            trayAtFirstLoad = shell->trayReady();
            permissionReadsAtFirstLoad = permissionReads();
        });
        root->start({});
    }
    qsizetype permissionReads() const { return channel->methodsCalled().count(kPermissions); }

    TempHome home;
    PreferencesStore store { home.preferencesPath() };
    DesktopSettings settings { store };
    FakePlatform fakes;
    FakeCaptureChannel *channel = nullptr;
    Updater updater { QStringLiteral("0.1.0"), QUrl(QStringLiteral("http://127.0.0.1:9")), createUpdateInstaller() };
    std::unique_ptr<DesktopShell> shell;
    std::unique_ptr<OlvaApp> root;
    bool firstLoadEnded = false;
    bool trayAtFirstLoad = false;
    qsizetype permissionReadsAtFirstLoad = -1;
};

TEST_F(OlvaAppStart, TheTrayComesBeforeTheFirstLoadAndCopilotsPermissionsAfterIt)
{
    DevplatformProcess platform;
    ASSERT_TRUE(platform.started());
    start(platform.origin());
    ASSERT_TRUE(waitUntil([&] { return firstLoadEnded; }, 30000));
    EXPECT_TRUE(trayAtFirstLoad) << "closing the window while the page loads must hide it";
    EXPECT_EQ(permissionReadsAtFirstLoad, 0);
    ASSERT_TRUE(waitUntil([&] { return permissionReads() > 0; }));
    EXPECT_TRUE(shell->copilotSettings()->granted(CopilotPermission::Microphone));
    waitUntil([] { return false; }, DesktopShell::kCopilotPermissionsLatestMs + 500);
    EXPECT_EQ(permissionReads(), 1) << "read once, not again when the time limit passes";
}

TEST_F(OlvaAppStart, APageThatNeverAnswersKeepsCopilotsPermissionsWaitingOnlySoLong)
{
    // Takes connections and never answers them.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        while (auto *socket = silent.nextPendingConnection())
            held.append(socket);
    });
    start(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())));
    ASSERT_TRUE(waitUntil([&] { return shell->trayReady(); }, 15000));
    EXPECT_EQ(permissionReads(), 0);
    ASSERT_TRUE(waitUntil([&] { return permissionReads() > 0; }, DesktopShell::kCopilotPermissionsLatestMs + 15000));
    EXPECT_FALSE(firstLoadEnded) << "the page was still loading";
    EXPECT_TRUE(shell->copilotSettings()->granted(CopilotPermission::Microphone));
}
} // namespace
