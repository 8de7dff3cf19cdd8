#pragma once

#include "app_shell/app_shell.h"
#include "app_shell/shell_host.h"
#include "config/preferences_store.h"
#include "desktop/desktop_settings.h"
#include "e2e/devplatform_process.h"
#include "platform/fakes/fake_url_opener.h"
#include "support/page_script.h"
#include "support/test_env.h"
#include "support/wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEnginePage>

#include <gtest/gtest.h>
#include <memory>

// A shell that records what the web host asks of it.
class RecordingShellHost final : public ShellHost {
public:
    struct Notice {
        QString title;
        QString body;
        std::function<void()> onClick;
    };
    void notify(const QString &title, const QString &body, std::function<void()> onClick) override
    {
        notices.append({ title, body, std::move(onClick) });
    }
    void showWindow() override { ++shown; }
    void quit() override { ++quits; }
    QList<Notice> notices;
    int shown = 0;
    int quits = 0;
};

// The real web host in an offscreen window, pointed at a devplatform process.
class WebHostFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform.started());
        startHost(platform.origin());
    }

    void startHost(const QUrl &origin, bool withShell = true)
    {
        shell = std::make_unique<AppShell>(settings, AppConfig::forTests(origin), withShell ? &host : nullptr, opener);
        shell->resize(1000, 700);
        shell->show();
        shell->setUp({});
    }

    bool waitForLoad(const QString &path, int timeoutMs = 20000)
    {
        return waitUntil([&] { return shell->loaded() && page()->url().path() == path && !loading(); }, timeoutMs);
    }

    bool loading() const { return shell->progress() < 100; }
    QWebEnginePage *page() const { return shell->webPage(); }

    // Runs `script` in the page's main world and returns its value (invalid on time-out).
    QVariant eval(const QString &script, int timeoutMs = 5000) { return evalInPage(page(), script, timeoutMs); }

    // Polls `script` until it evaluates to true.
    bool waitForScript(const QString &script, int timeoutMs = 10000)
    {
        return waitForPageScript(page(), script, timeoutMs);
    }

    // After the first "/home", signs devplatform's Ada in and waits until the page shows her.
    bool signInAdaOnHome()
    {
        return signInAdaTo(QStringLiteral("/home"))
            && waitForScript(QStringLiteral("document.getElementById('account')?.dataset.signedIn === 'yes'"));
    }

    // After the first "/home", signs devplatform's Ada in and waits for the load of `next`
    // (on "/home" that load may be the one before the sign-in: see signInAdaOnHome).
    bool signInAdaTo(const QString &next)
    {
        if (!waitForLoad(QStringLiteral("/home")))
            return false;
        shell->navigate(QStringLiteral("/api/dev/sign-in?user=ada&next=") + next);
        return waitForLoad(next);
    }

    TempHome home;
    PreferencesStore store { home.preferencesPath() };
    DesktopSettings settings { store };
    DevplatformProcess platform;
    RecordingShellHost host;
    FakeUrlOpener opener;
    std::unique_ptr<AppShell> shell;
};
