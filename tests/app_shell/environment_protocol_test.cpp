#include "assistants/stand_in_tools.h"
#include "computer/desktop_requests.h"
#include "computer/environment_prompts.h"
#include "computer/environment_requests.h"
#include "computer/one_shot.h"
#include "lab_fixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {
const QString kEnvironment = QStringLiteral("olva:environment");

// Answers every question at once with `answer`, or holds it until release().
class FakePrompts final : public EnvironmentPrompts {
public:
    struct Question {
        QString title;
        QString text;
        QString button;
    };

    QCoro::Task<bool> confirm(QString title, QString text, QString confirmText) override
    {
        asked.append({ title, text, confirmText });
        if (hold) {
            m_released = std::make_shared<OneShot>();
            co_await OneShot::wait(m_released, 60s);
        }
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> chooseFolder(QString acceptText, QString initialDirectory) override
    {
        asked.append({ acceptText, initialDirectory, QString() });
        co_return picked;
    }
    void release()
    {
        if (m_released)
            m_released->complete();
    }

    QList<Question> asked;
    bool answer = true;
    bool hold = false;
    std::optional<QString> picked;

private:
    std::shared_ptr<OneShot> m_released;
};

// The environment protocol end to end: the lab page sends "workspace-environment", the
// real web host asks (here a fake that answers for the user) and replies.
class EnvironmentProtocol : public LabFixture {
protected:
    void SetUp() override
    {
        m_tools.add(QStringLiteral("x-terminal-emulator"), "pwd > \"$0.cwd\"\n");
        m_tools.recorder(QStringLiteral("xdg-open"));
        m_tools.recorder(QStringLiteral("code"));
        m_tools.recorder(QStringLiteral("google-chrome-stable"));
        LabFixture::SetUp();
        shell->environment().setPrompts(&m_prompts);
        shell->computerSettings()->setEnabled(true);
        m_folder = QFileInfo(m_dir.path()).canonicalFilePath();
    }

    // Sends one message with the lab's bridge call and returns its answer.
    QJsonObject send(const QString &arguments, const QString &worker = kWorker)
    {
        const auto id = QStringLiteral("e%1").arg(++m_sent);
        eval(QStringLiteral("lab.call('workspaceEnvironment', %1, %2, %3)").arg(js(id), js(worker), arguments));
        return reply(kEnvironment, id);
    }
    QJsonObject chooseMode(const QString &mode) { return send(QStringLiteral("false, %1, false").arg(js(mode))); }
    QJsonObject open(const QString &target, const QString &address = {})
    {
        return send(QStringLiteral("false, undefined, false, %1, %2").arg(js(target), js(address)));
    }
    void grant() { shell->computerSettings()->grantFolder(key(), m_folder); }

    StandInTools m_tools;
    FakePrompts m_prompts;
    QTemporaryDir m_dir;
    QString m_folder;
    int m_sent = 0;
};

TEST_F(EnvironmentProtocol, EachModeIsConfirmedWithItsDescription)
{
    grant();
    const struct {
        const char *mode;
        QString description;
    } cases[] = {
        { "manual", "Review each desktop operation before it runs." },
        { "auto", "Automatically read and list files in " + m_folder + ". Edits need your approval." },
        { "plan", "Plan the work without executing desktop commands." },
        { "edits",
            "Read and edit files in " + m_folder
                + ", run terminal commands and brief coding assistants such as Claude Code, all without asking "
                  "again. They act as your user with full access to this computer." },
    };
    for (const auto &c : cases) {
        m_prompts.asked.clear();
        m_prompts.answer = false;
        const auto before = shell->computerSettings()->mode(scope(), kWorker);
        EXPECT_EQ(chooseMode(c.mode).value("mode").toString(), workerModeName(before)) << c.mode << ": cancelled";
        m_prompts.answer = true;
        EXPECT_EQ(chooseMode(c.mode).value("mode").toString(), c.mode);
        ASSERT_EQ(m_prompts.asked.size(), 2) << c.mode;
        EXPECT_EQ(m_prompts.asked[1].title, "Change mode for Nova Reyes (dp_nova)?");
        EXPECT_EQ(m_prompts.asked[1].text, c.description) << c.mode;
        EXPECT_EQ(m_prompts.asked[1].button, "Change mode");
    }
    m_prompts.asked.clear();
    EXPECT_FALSE(chooseMode("edits").contains("error")) << "the mode it has already";
    EXPECT_TRUE(m_prompts.asked.isEmpty());
}

TEST_F(EnvironmentProtocol, EditsWithoutAFolderChangesNothingAndSaysNothing)
{
    const auto answer = chooseMode("edits");
    EXPECT_EQ(answer.value("mode").toString(), "manual");
    EXPECT_FALSE(answer.contains("error"));
    EXPECT_TRUE(m_prompts.asked.isEmpty());
    EXPECT_FALSE(answer.value("scoped").toBool());
    for (const char *absent : { "directory", "folder", "repository", "worktree" })
        EXPECT_FALSE(answer.contains(absent)) << absent;
    const auto noId = send("false", QStringLiteral("Nova"));
    EXPECT_EQ(noId.value("error").toString(), "Select a Digital Person in Team first.");
    EXPECT_EQ(noId.keys(), (QStringList { "error", "id" })) << "nothing but the error";
}

TEST_F(EnvironmentProtocol, ChangesAndRequestsWaitForEachOther)
{
    grant();
    shell->computerSettings()->setMode(scope(), kWorker, WorkerMode::edits);
    eval(QStringLiteral("window.olvaDesktop.requestTerminal('slow', %1, 'sleep 2; echo slept', '')").arg(js(kWorker)));
    ASSERT_TRUE(waitUntil([&] { return shell->desktopRequests().hasRequests(); }));
    EXPECT_EQ(chooseMode("auto").value("error").toString(), "Finish the active desktop request before changing mode.");
    EXPECT_TRUE(reply("olva:terminal", "slow").value("content").toString().contains("slept"));

    // While a change waits for the user, desktop requests are refused; afterwards they run.
    m_prompts.hold = true;
    const auto id = QStringLiteral("held");
    eval(QStringLiteral("lab.call('workspaceEnvironment', 'held', %1, false, 'auto', false)").arg(js(kWorker)));
    ASSERT_TRUE(waitUntil([&] { return m_prompts.asked.size() == 1; }));
    EXPECT_EQ(send("true, undefined, false").value("error").toString(),
        "Finish the active desktop request before changing folders.");
    EXPECT_EQ(open("worktree").value("error").toString(),
        "Finish the active desktop request before changing where this person works.");
    eval(QStringLiteral("window.olvaDesktop.requestTerminal('during', %1, 'pwd', '')").arg(js(kWorker)));
    EXPECT_EQ(
        reply("olva:terminal", "during").value("error").toString(), "Finish changing the desktop settings first.");
    m_prompts.release();
    EXPECT_EQ(reply(kEnvironment, id).value("mode").toString(), "auto");
    EXPECT_FALSE(shell->desktopRequests().desktopChanging());
    m_prompts.hold = false;
    eval(QStringLiteral("window.olvaDesktop.requestTerminal('after', %1, 'olva-file {\"op\":\"pwd\"}', '')")
             .arg(js(kWorker)));
    EXPECT_TRUE(reply("olva:terminal", "after").value("content").toString().startsWith("Exit code: 0\n"));
}

TEST_F(EnvironmentProtocol, AChangeIsAbandonedWhenTheAccountChangesDuringTheDialog)
{
    grant();
    m_prompts.hold = true;
    eval(QStringLiteral("lab.call('workspaceEnvironment', 'held', %1, false, 'plan', false)").arg(js(kWorker)));
    ASSERT_TRUE(waitUntil([&] { return m_prompts.asked.size() == 1; }));
    eval("fetch('/api/dev/sign-out', {credentials: 'same-origin'}).then(() => window.__signedOut = true)");
    ASSERT_TRUE(waitForScript("window.__signedOut === true"));
    m_prompts.release();
    const auto answer = reply(kEnvironment, QStringLiteral("held"));
    EXPECT_EQ(answer.value("mode").toString(), "edits");
    EXPECT_FALSE(answer.contains("error"));
    EXPECT_EQ(shell->computerSettings()->mode(scope(), kWorker), WorkerMode::edits);
}

TEST_F(EnvironmentProtocol, AFolderIsGrantedThroughThePickerAndDisconnectedAfterAsking)
{
    QTemporaryDir elsewhere;
    const auto link = elsewhere.filePath("link");
    ASSERT_TRUE(QFile::link(m_folder, link));
    m_prompts.picked = std::nullopt;
    EXPECT_FALSE(send("true").value("scoped").toBool()) << "a cancelled picker changes nothing";
    m_prompts.picked = link;
    const auto granted = send("true");
    EXPECT_TRUE(granted.value("scoped").toBool());
    EXPECT_EQ(granted.value("folder").toString(), m_folder) << "stored with its links resolved";
    EXPECT_EQ(granted.value("directory").toString(), m_folder);
    EXPECT_FALSE(granted.value("repository").toBool());
    ASSERT_EQ(m_prompts.asked.size(), 2);
    EXPECT_EQ(m_prompts.asked[1].title, "Allow access for Nova Reyes");

    m_prompts.asked.clear();
    m_prompts.answer = false;
    EXPECT_TRUE(send("false, undefined, true").value("scoped").toBool());
    m_prompts.answer = true;
    const auto cleared = send("true, undefined, true");
    EXPECT_FALSE(cleared.value("scoped").toBool());
    EXPECT_FALSE(cleared.contains("folder"));
    ASSERT_EQ(m_prompts.asked.size(), 2) << "choose and clear together only disconnect";
    EXPECT_EQ(m_prompts.asked[1].title, "Disconnect this folder?");
    EXPECT_EQ(m_prompts.asked[1].text, "Remove folder access for Nova Reyes (dp_nova)?");
    EXPECT_EQ(m_prompts.asked[1].button, "Disconnect folder");

    shell->computerSettings()->setEnabled(false);
    m_prompts.asked.clear();
    EXPECT_FALSE(send("true").contains("error"));
    EXPECT_TRUE(m_prompts.asked.isEmpty()) << "nothing is chosen while computer access is off";
}

TEST_F(EnvironmentProtocol, AWorktreeIsGivenAndTakenBackAfterAsking)
{
    const auto git = [&](const QStringList &arguments) {
        QProcess::execute(QStringLiteral("git"),
            QStringList { "-C", m_folder, "-c", "user.name=T", "-c", "user.email=t@example.com" } + arguments);
    };
    git({ "init", "-q" });
    QFile file(m_folder + "/README");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello\n");
    file.close();
    git({ "add", "." });
    git({ "commit", "-q", "-m", "start" });
    grant();
    EXPECT_FALSE(open("worktree", "off").contains("error"));
    EXPECT_TRUE(m_prompts.asked.isEmpty()) << "no worktree to take back";

    const auto given = open("worktree");
    ASSERT_FALSE(given.contains("error")) << given.value("error").toString().toStdString();
    EXPECT_TRUE(given.value("repository").toBool());
    EXPECT_EQ(given.value("worktree").toString(), "olva/nova-reyes-dpnova");
    EXPECT_EQ(given.value("directory").toString(), m_folder + "/.olva/worktrees/nova-reyes-dpnova");
    ASSERT_EQ(m_prompts.asked.size(), 1);
    EXPECT_EQ(m_prompts.asked[0].title, "Give Nova Reyes their own worktree?");
    EXPECT_EQ(m_prompts.asked[0].text,
        "Git adds a separate checkout of this repository for Nova Reyes on the branch olva/nova-reyes-dpnova, "
        "inside "
            + m_folder
            + "/.olva/worktrees. Nova Reyes then reads, edits and runs commands there, so "
              "their changes stay apart from yours and from other people's until you merge the branch.");
    EXPECT_EQ(m_prompts.asked[0].button, "Create worktree");

    const auto back = open("worktree", "off");
    EXPECT_FALSE(back.contains("worktree"));
    EXPECT_EQ(back.value("directory").toString(), m_folder);
    ASSERT_EQ(m_prompts.asked.size(), 2);
    EXPECT_EQ(m_prompts.asked[1].title, "Move Nova Reyes back to the main folder?");
    EXPECT_EQ(m_prompts.asked[1].text,
        "Nova Reyes will work directly in " + m_folder
            + " again. Their worktree and its branch olva/nova-reyes-dpnova stay on "
              "disk, so nothing is lost.");
    EXPECT_TRUE(QFileInfo(m_folder + "/.olva/worktrees/nova-reyes-dpnova").isDir());
}

TEST_F(EnvironmentProtocol, TheFolderOpensInATerminalTheFileManagerAndAnEditor)
{
    grant();
    QDir(m_folder).mkpath("src");
    EXPECT_FALSE(open("terminal").contains("error"));
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(m_tools.path("x-terminal-emulator.cwd")); }));
    QFile cwd(m_tools.path("x-terminal-emulator.cwd"));
    ASSERT_TRUE(cwd.open(QIODevice::ReadOnly));
    EXPECT_EQ(cwd.readAll().trimmed(), m_folder.toUtf8());

    EXPECT_FALSE(open("files").contains("error"));
    EXPECT_TRUE(waitUntil([&] { return !m_tools.recorded("xdg-open").isEmpty(); }));
    EXPECT_EQ(m_tools.recorded("xdg-open"), QStringList { QUrl::fromLocalFile(m_folder).toString() });

    EXPECT_FALSE(open("editor", "vscode\nsrc").contains("error"));
    EXPECT_TRUE(waitUntil([&] { return !m_tools.recorded("code").isEmpty(); }));
    EXPECT_EQ(m_tools.recorded("code"), (QStringList { m_folder, m_folder + "/src" }));

    // The granted folder was swapped for a link: nothing opens.
    QTemporaryDir other;
    ASSERT_TRUE(QDir(m_folder).removeRecursively());
    ASSERT_TRUE(QFile::link(other.path(), m_folder));
    EXPECT_EQ(open("files").value("error").toString(), "The folder moved. Select it again.");
    EXPECT_EQ(open("terminal").value("error").toString(), "The folder moved. Select it again.");
    QFile::remove(m_folder);
}

TEST_F(EnvironmentProtocol, TheBrowserOpensOnlyFromAUserGesture)
{
    grant();
    EXPECT_EQ(open("browser", "https://example.com/docs").value("error").toString(),
        "Open the browser from the Environment panel.");
    QTest::qWait(300);
    EXPECT_TRUE(m_tools.recorded("google-chrome-stable").isEmpty());

    eval("document.getElementById('env-open').value = 'browser';"
         "document.getElementById('env-address').value = 'https://example.com/docs';"
         "document.getElementById('env-mode').value = '';");
    click("btn-env-send");
    ASSERT_TRUE(waitUntil([&] { return !m_tools.recorded("google-chrome-stable").isEmpty(); }, 10000));
    EXPECT_TRUE(m_tools.recorded("google-chrome-stable").contains("https://example.com/docs"));

    eval("document.getElementById('env-address').value = 'https://ada@example.com/';");
    click("btn-env-send");
    EXPECT_TRUE(waitForScript("(__replies['olva:environment'] || []).some(d => d.error === "
                              "'Check the website, selected person and computer access.')"));
}

TEST_F(EnvironmentProtocol, ComputerSettingsBringsTheWindowForward)
{
    eval("window.olvaDesktop.openComputerSettings('dp_nova', 'Nova Reyes')");
    EXPECT_TRUE(waitUntil([&] { return host.shown == 1; }));
}
} // namespace
