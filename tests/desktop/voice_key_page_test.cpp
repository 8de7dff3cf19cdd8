// The voice key from the X server all the way to the hosted page.
#include "app_shell/app_shell.h"
#include "config/preferences_store.h"
#include "desktop/desktop_settings.h"
#include "desktop/desktop_shell.h"
#include "desktop/main_window.h"
#include "desktop/olva_app.h"
#include "e2e/devplatform_process.h"
#include "platform/platform_services.h"
#include "private_session.h"
#include "support/test_env.h"
#include "support/wait.h"
#include "updater/update_installer.h"
#include "updater/updater.h"

#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {
QString pageEvents(QWebEnginePage *page)
{
    QString events;
    bool done = false;
    page->runJavaScript("(window.__events || []).join(',')", [&](const QVariant &value) {
        events = value.toString();
        done = true;
    });
    waitUntil([&] { return done; }, 3000);
    return events;
}

TEST(VoiceKeyPage, ThePageHearsThePressTheAssistantAndTheRelease)
{
    if (!privateSession().hasDisplay())
        GTEST_SKIP() << "no private X display (Xvfb missing)";
    TempHome home;
    PreferencesStore store(home.preferencesPath());
    DesktopSettings settings(store);
    DevplatformProcess platform;
    ASSERT_TRUE(platform.started());
    auto services = createPlatformServices();
    UrlOpener &opener = *services->opener;
    DesktopShell shell(settings, true, std::move(services));
    shell.initWindow();
    Updater updater(QStringLiteral("0.1.0"), platform.origin(), createUpdateInstaller());
    OlvaApp root(settings, updater, AppConfig::forTests(platform.origin()), shell, opener);
    root.start({});
    auto *page = root.appShell()->webPage();
    ASSERT_TRUE(waitUntil([&] { return root.appShell()->loaded() && shell.app() != nullptr; }, 20000));
    page->runJavaScript("window.__events = [];"
                        "addEventListener('olva:voice', e => __events.push('voice ' + e.detail.pressed));"
                        "addEventListener('olva:assistant-open', () => __events.push('assistant'));");
    ASSERT_TRUE(waitUntil([&] { return pageEvents(page).isEmpty() && !page->url().isEmpty(); }));

    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("ctrl+shift+space")}));
    EXPECT_TRUE(waitUntil([&] { return pageEvents(page) == u"voice true,assistant"; }, 10000)) << pageEvents(page).toStdString();
    EXPECT_TRUE(shell.window()->isVisible()) << "the voice key brings the window forward";
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("ctrl+shift+space")}));
    EXPECT_TRUE(waitUntil([&] { return pageEvents(page) == u"voice true,assistant,voice false"; }, 10000))
        << pageEvents(page).toStdString();
}
} // namespace
