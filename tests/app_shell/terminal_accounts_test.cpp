#include "computer/agent_terminals.h"
#include "computer/computer_settings.h"
#include "web_host_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {
const QString kWorker = QStringLiteral("Nova (dp_nova)");

// One window, two accounts of the same workspace: Ada's live terminal must never show
// on Grace's page, and must be there again when Ada is back.
class TerminalAcrossAccounts : public WebHostFixture {
protected:
    void SetUp() override
    {
        WebHostFixture::SetUp();
        ASSERT_TRUE(waitForLoad("/home"));
    }

    void signIn(const QString &login, const QString &name)
    {
        shell->navigate(QStringLiteral("/api/dev/sign-out"));
        ASSERT_TRUE(waitForLoad("/login"));
        shell->navigate(QStringLiteral("/api/dev/sign-in?user=%1&next=/home").arg(login));
        ASSERT_TRUE(waitForScript(QStringLiteral("(document.getElementById('account')?.textContent || '')"
                                                 ".includes('Signed in as %1')")
                                      .arg(name)));
        ASSERT_TRUE(waitForScript("window.olvaDesktop?.shell !== undefined"));
        eval("window.__shell = []; addEventListener('olva:shell', e => __shell.push(e.detail));");
    }

    // The account scope the bridge computes for a dev user of the dev workspace.
    QString scopeOf(int userId) const
    {
        return devplatformScope(shell->config().webOriginText(), userId);
    }

    QString adaKey() const { return ComputerSettings::personKey(scopeOf(1), QStringLiteral("dp_nova")); }

    void shellCall(const QString &action, const QString &text)
    {
        eval(QStringLiteral("window.olvaDesktop.shell(%1, %2, %3, 'main')")
                 .arg(jsString(action), jsString(kWorker), jsString(text)));
    }

    static QString jsString(const QString &text)
    {
        return QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    }

    bool waitForShellEvent(const QString &condition, int timeoutMs = 20000)
    {
        return waitForScript(QStringLiteral("__shell.some(d => %1)").arg(condition), timeoutMs);
    }

    QString shellEvents() { return eval("JSON.stringify(__shell)").toString(); }

    // What Ada's terminal has printed, read natively.
    QString adaScrollback()
    {
        const auto directory = shell->computerSettings()->directory(adaKey()).value_or(folder.path());
        const auto views = shell->agentTerminals().views(adaKey(), directory);
        return views.isEmpty() ? QString() : views.first().toObject().value("scrollback").toString();
    }

    QTemporaryDir folder;
};

TEST_F(TerminalAcrossAccounts, AnotherAccountNeverSeesTheTerminalAndItsOwnerSeesItAgain)
{
    auto *settings = shell->computerSettings();
    settings->setEnabled(true);
    settings->grantFolder(adaKey(), folder.path());

    ASSERT_NO_FATAL_FAILURE(signIn("ada", "Ada Lovelace"));
    shellCall("open", "24,80");
    ASSERT_TRUE(waitForShellEvent("d.event === 'opened'")) << shellEvents().toStdString();
    // It prints once Grace is on the page: the file "go" lets it on.
    shellCall("input", "while [ ! -e go ]; do sleep 0.1; done; echo SEC''RET-$((6*7))\n");
    ASSERT_TRUE(waitForShellEvent("d.event === 'output' && d.data.includes('done; echo SEC')"))
        << shellEvents().toStdString();

    ASSERT_NO_FATAL_FAILURE(signIn("grace", "Grace Hopper"));
    QFile go(QDir(folder.path()).filePath("go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    ASSERT_TRUE(waitUntil([&] { return adaScrollback().contains("SECRET-42"); }, 20000));
    // Grace's own answer comes after anything queued for the page before it.
    shellCall("open", "24,80");
    ASSERT_TRUE(waitForShellEvent("d.event === 'error'")) << shellEvents().toStdString();
    EXPECT_FALSE(shellEvents().contains("SECRET-42")) << shellEvents().toStdString();
    EXPECT_FALSE(eval("__shell.some(d => d.event !== 'error')").toBool()) << shellEvents().toStdString();

    ASSERT_NO_FATAL_FAILURE(signIn("ada", "Ada Lovelace"));
    shellCall("list", "");
    ASSERT_TRUE(waitForShellEvent("d.event === 'terminals' && d.terminals.length === 1 && d.terminals[0].live"
                                  " && d.terminals[0].scrollback.includes('SECRET-42')"))
        << shellEvents().toStdString();
    shellCall("input", "echo back-$((6*7))\n");
    EXPECT_TRUE(waitForShellEvent("d.event === 'output' && d.data.includes('back-42')")) << shellEvents().toStdString();
}
} // namespace
