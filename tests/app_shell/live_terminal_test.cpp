#include "computer/computer_settings.h"
#include "computer/terminal_test_support.h"
#include "web_host_fixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
const QString kWorker = QStringLiteral("Nova (dp_nova)");

// The live terminal of the page, on a real shell, as the web app drives it.
class LiveTerminal : public WebHostFixture {
protected:
    void SetUp() override
    {
        WebHostFixture::SetUp();
        ASSERT_TRUE(signInAdaOnHome());
        ASSERT_TRUE(waitForScript("window.olvaDesktop?.isApp === true"));
        eval("window.__shell = []; addEventListener('olva:shell', e => __shell.push(e.detail));");
    }

    // The account scope the bridge computes for ada in the dev workspace.
    QString scope() const
    {
        const auto origin = shell->config().webOriginText();
        return devplatformScope(origin);
    }

    void grantFolder()
    {
        auto *settings = shell->computerSettings();
        settings->setEnabled(true);
        settings->grantFolder(ComputerSettings::personKey(scope(), "dp_nova"), folder.path());
    }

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

    QTemporaryDir folder;
};

TEST_F(LiveTerminal, OpensTypesAndListsARealShell)
{
    grantFolder();
    shellCall("open", "24,80");
    ASSERT_TRUE(waitForShellEvent("d.event === 'opened' && d.terminal === 'main' && d.worker === 'Nova (dp_nova)'"));
    shellCall("input", "echo hello-$((6*7))\n");
    ASSERT_TRUE(waitForShellEvent("d.event === 'output' && d.data.includes('hello-42')"))
        << eval("JSON.stringify(__shell)").toString().toStdString();
    shellCall("list", "");
    ASSERT_TRUE(waitForShellEvent("d.event === 'terminals' && d.terminals.length === 1"));
    shellCall("close", "");
    EXPECT_TRUE(waitForShellEvent("d.event === 'exit'"));
}

TEST_F(LiveTerminal, ADigitalPersonRunsATerminalStep)
{
    grantFolder();
    eval("window.__terminal = []; addEventListener('olva:terminal', e => __terminal.push(e.detail));"
         "window.__progress = []; addEventListener('olva:terminal-progress', e => __progress.push(e.detail));");
    const auto command = QStringLiteral(R"x(olva-term {"op":"run","name":"main","command":"echo hi-$((6*7))"})x");
    eval(QStringLiteral("window.olvaDesktop.requestTerminal('t1', %1, %2, 'why')")
             .arg(jsString(kWorker), jsString(command)));
    ASSERT_TRUE(waitForScript("__terminal.some(d => d.id === 't1' && (d.content || '').includes('hi-42'))", 30000))
        << eval("JSON.stringify(__terminal)").toString().toStdString();
    EXPECT_TRUE(
        eval("__progress.length === 1 && __progress[0].id === 't1' && __progress[0].phase === 'running'").toBool());
    EXPECT_TRUE(eval("__terminal.length === 1 && __terminal[0].content.startsWith('Exit code: 0\\n')").toBool());
}

// The web engine holds sockets, shared memory and profile files; a shell and what
// it runs get the terminal only, and nothing started there outlives closing it.
TEST_F(LiveTerminal, AShellHoldsOnlyItsTerminalAndEndsWithIt)
{
    grantFolder();
    shellCall("open", "24,80");
    ASSERT_TRUE(waitForShellEvent("d.event === 'opened'"));
    shellCall("input", kStubbornJob + u'\r');
    ASSERT_TRUE(waitForShellEvent("d.event === 'output' && /\\[pid [0-9]+\\]/.test(d.data)"));
    const auto output = eval("__shell.filter(d => d.event === 'output').map(d => d.data).join('')").toString();
    const auto job = printedPid(output);
    ASSERT_GT(job, 0) << output.toStdString();
    ASSERT_TRUE(waitUntil([&] { return processName(job) == u"sleep" && waitsInSleepCall(job); }));
    EXPECT_EQ(descriptorsOf(job), (QList<int> { 0, 1, 2 })) << describeDescriptors(job);
    shellCall("close", "");
    EXPECT_TRUE(waitUntil([&] { return !processAlive(job); }, 10000));
}

// Quitting disposes the web host, then the window takes it down with its terminals.
TEST_F(LiveTerminal, QuittingEndsWhatTheTerminalsStarted)
{
    grantFolder();
    shellCall("open", "24,80");
    ASSERT_TRUE(waitForShellEvent("d.event === 'opened'"));
    shellCall("input", kStubbornJob + u'\r');
    ASSERT_TRUE(waitForShellEvent("d.event === 'output' && /\\[pid [0-9]+\\]/.test(d.data)"));
    const auto job = printedPid(eval("__shell.filter(d => d.event === 'output').map(d => d.data).join('')").toString());
    ASSERT_GT(job, 0);
    shell->dispose();
    shell.reset();
    EXPECT_TRUE(waitUntil([&] { return !processAlive(job); }));
}

TEST_F(LiveTerminal, WithoutAGrantedFolderTheShellIsRefused)
{
    shellCall("open", "24,80");
    EXPECT_TRUE(waitForShellEvent(
        "d.event === 'error' && d.message === 'Choose a folder for this person and turn on computer access.'"));
}

TEST_F(LiveTerminal, ChangingComputerSettingsTellsThePage)
{
    eval("window.__changed = 0; addEventListener('olva:environment-changed', () => __changed++);");
    grantFolder();
    EXPECT_TRUE(waitForScript("__changed > 0"));
}

// The bridge lab's folder panel, as a person would use it: choose the op, fill in
// the fields, send, and read the answer the page shows.
TEST_F(LiveTerminal, APersonInEditsModeReadsListsAndWritesFromTheLab)
{
    grantFolder();
    shell->computerSettings()->setMode(scope(), kWorker, WorkerMode::edits);
    QFile seed(folder.filePath("hello.txt"));
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.write("hello from disk");
    seed.close();
    shell->navigate("/lab");
    ASSERT_TRUE(waitForLoad("/lab"));
    ASSERT_TRUE(waitForScript("window.olvaDesktop?.isApp === true && window.lab?.people?.length > 0"));
    eval(QStringLiteral("document.getElementById('worker').value = %1").arg(jsString(kWorker)));
    const auto send = [&](const QString &op, const QString &path, const QString &text) {
        eval(QStringLiteral("document.getElementById('folder-op').value = %1;"
                            "document.getElementById('folder-path').value = %2;"
                            "document.getElementById('folder-text').value = %3;"
                            "document.getElementById('btn-folder-request').click();")
                 .arg(jsString(op), jsString(path), jsString(text)));
        const auto finished
            = waitForScript("['done', 'failed'].includes(document.getElementById('folder-status').textContent)", 20000);
        return finished ? eval("document.getElementById('folder-reply').textContent + "
                               "document.getElementById('folder-error').textContent")
                              .toString()
                        : QStringLiteral("no answer");
    };
    EXPECT_EQ(send("read", "hello.txt", ""), "Exit code: 0\nhello from disk");
    EXPECT_EQ(send("write", "today.txt", "written from the page"), "Exit code: 0\nSaved today.txt");
    QFile written(folder.filePath("today.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "written from the page");
    auto listed = send("list", ".", "").split(u'\n');
    std::sort(listed.begin() + 1, listed.end());
    EXPECT_EQ(listed, QStringList({ "Exit code: 0", "hello.txt", "today.txt" }));
    EXPECT_EQ(send("read", "../hello.txt", ""), "Use a relative path inside the selected folder.");
}
} // namespace
