#include "computer/chat_draft_requests.h"
#include "computer/desktop_requests.h"
#include "computer/selected_text.h"
#include "computer/system_specs.h"
#include "fake_draft_prompts.h"
#include "person_terminal_world.h"
#include "platform/os_description.h"
#include "support/wait.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>

namespace {
const QString kSwitchOff = QStringLiteral("Enable computer access in Olva’s desktop settings.");

struct TextCase {
    const char *what;
    QByteArray bytes;
    QString error; // empty: accepted
};

TEST(SelectedText, AcceptsOnlyShortPlainUtf8)
{
    const QString tooLarge = "Choose a text file up to 8 KB.";
    const QString notPlain = "Choose a non-empty plain text file.";
    const TextCase cases[] = {
        { "8,192 bytes", QByteArray(8192, 'a'), {} },
        { "8,193 bytes", QByteArray(8193, 'a'), tooLarge },
        { "8,192 bytes ending in a two-byte character", QByteArray(8190, 'a') + "\xc3\xa9", {} },
        { "tabs and carriage returns", "a\tb\r\nc", {} },
        { "only blanks and line feeds", " \n \n\t ", notPlain },
        { "empty", "", notPlain },
        { "a form feed", "page\fbreak", notPlain },
        { "an escape character", "\x1b[31mred", notPlain },
        { "a NUL character", QByteArray("a\0b", 3), notPlain },
        { "malformed UTF-8", "caf\xc3", "The file is not valid UTF-8 text." },
        { "a lone continuation byte", "a\x80z", "The file is not valid UTF-8 text." },
    };
    for (const auto &c : cases) {
        const auto result = decodeSelectedText(c.bytes);
        EXPECT_EQ(result.ok(), c.error.isEmpty()) << c.what;
        if (result.ok())
            EXPECT_EQ(result->toUtf8(), c.bytes) << c.what;
        else
            EXPECT_EQ(result.error().toStdString(), c.error.toStdString()) << c.what;
    }
}

TEST(SelectedText, ReadsOnlyRegularFilesFollowingLinks)
{
    QTemporaryDir dir;
    const auto path = [&](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write("notes.txt", "hello\n");
    write("big.txt", QByteArray(20000, 'b'));
    ASSERT_TRUE(QFile::link(path("notes.txt"), path("link.txt")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));

    EXPECT_EQ(readSelectedText(path("notes.txt")).value(), "hello\n");
    EXPECT_EQ(readSelectedText(path("link.txt")).value(), "hello\n");
    EXPECT_EQ(readSelectedText(path("big.txt")).error(), "Choose a text file up to 8 KB.");
    // A FIFO with no writer would block a plain open: it must be refused at once.
    for (const char *name : { "fifo", "folder", "missing" })
        EXPECT_EQ(readSelectedText(path(name)).error(), "Choose a regular text file.") << name;
}

TEST(SystemSpecs, NamesTheDistributionKernelAndProcessors)
{
    EXPECT_EQ(osReleasePrettyName("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
        "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(osReleasePrettyName("PRETTY_NAME=Plain\n"), "Plain");
    EXPECT_EQ(osReleasePrettyName("PRETTY_NAME='Quoted \\\"x\\\"'"), "Quoted \"x\"");
    EXPECT_EQ(osReleasePrettyName("NAME=Only\n"), "");

    struct utsname names { };
    ASSERT_EQ(::uname(&names), 0);
    const auto lines = readSystemSpecs().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("OS: linux ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" ") + QString::fromUtf8(names.release))) << lines[0].toStdString();
    EXPECT_TRUE(QRegularExpression("^Logical processors: [1-9][0-9]*$").match(lines[1]).hasMatch())
        << lines[1].toStdString();
}

// The two requests against a fake page and prompts that stay open until answered.
class ChatDraftTest : public ::testing::Test, public PersonTerminalWorld {
protected:
    ChatDraftTest() { m_settings.setEnabled(true); }

    void specs(const QString &id) { m_draft.readSpecs("page-1", id); }
    void textFile(const QString &id) { m_draft.chooseTextFile("page-1", id); }
    // The answers to `id` so far.
    QList<QJsonObject> answers(const QString &id) const
    {
        QList<QJsonObject> found;
        for (const auto &reply : m_page.replies) {
            if (reply.id == id)
                found.append(reply.result);
        }
        return found;
    }
    bool answered(const QString &id)
    {
        return waitUntil([&] { return !answers(id).isEmpty(); });
    }
    QString folderFile(const QByteArray &bytes)
    {
        const auto path = m_work.filePath("draft.md");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    FakeDraftPrompts m_prompts;
    int m_forward = 0;
    bool m_hasWindow = true;
    DesktopRequests m_desktop { m_page, &m_settings, m_terminals, m_live };
    ChatDraftRequests m_draft { m_page, &m_settings, m_desktop, m_prompts, [this] {
                                   ++m_forward;
                                   return m_hasWindow;
                               } };
};

TEST_F(ChatDraftTest, SpecsAreReadOnlyAfterYes)
{
    specs("s1");
    ASSERT_TRUE(waitUntil([&] { return m_prompts.open(); }));
    EXPECT_EQ(m_forward, 1);
    EXPECT_EQ(m_prompts.lastQuestion.title, "Add system specs to the chat draft?");
    EXPECT_EQ(m_prompts.lastQuestion.text,
        "Olva will read basic hardware and OS details. You can review them before sending.");
    EXPECT_EQ(m_prompts.lastQuestion.cancel, "Cancel");
    EXPECT_EQ(m_prompts.lastQuestion.accept, "Read specs");
    EXPECT_TRUE(answers("s1").isEmpty());
    m_prompts.answer(true);
    ASSERT_TRUE(answered("s1"));
    EXPECT_EQ(answers("s1"), (QList<QJsonObject> { { { "content", readSystemSpecs() } } }));
    EXPECT_EQ(m_page.replies.last().function, "receiveSystemSpecs");
    EXPECT_FALSE(m_draft.specsOpen());
}

TEST_F(ChatDraftTest, ASecondSpecsRequestIsRefusedWhileTheFirstIsOpen)
{
    specs("s1");
    ASSERT_TRUE(waitUntil([&] { return m_prompts.open(); }));
    specs("s2");
    ASSERT_TRUE(answered("s2"));
    EXPECT_EQ(answers("s2"), (QList<QJsonObject> { { { "error", "A system specs request is already open." } } }));
    EXPECT_EQ(m_prompts.confirms, 1);
    m_prompts.answer(false);
    ASSERT_TRUE(answered("s1"));
    EXPECT_EQ(answers("s1"), (QList<QJsonObject> { { { "cancelled", true } } }));
    // Declined, the flag is down again: the next request asks anew.
    specs("s3");
    EXPECT_TRUE(waitUntil([&] { return m_prompts.confirms == 2; }));
}

TEST_F(ChatDraftTest, TurningTheSwitchOffWhileAskingCancelsTheYes)
{
    specs("s1");
    ASSERT_TRUE(waitUntil([&] { return m_prompts.open(); }));
    m_settings.setEnabled(false);
    m_prompts.answer(true);
    ASSERT_TRUE(answered("s1"));
    EXPECT_EQ(answers("s1"), (QList<QJsonObject> { { { "cancelled", true } } }));
}

TEST_F(ChatDraftTest, RefusalsAskNothing)
{
    m_settings.setEnabled(false);
    specs("s1");
    textFile("f1");
    ASSERT_TRUE(answered("s1") && answered("f1"));
    EXPECT_EQ(answers("s1"), (QList<QJsonObject> { { { "error", kSwitchOff } } }));
    EXPECT_EQ(answers("f1"), (QList<QJsonObject> { { { "error", kSwitchOff } } }));
    m_settings.setEnabled(true);
    m_draft.readSpecs("page-2", "s2");
    m_draft.chooseTextFile("page-2", "f2");
    m_hasWindow = false;
    specs("s3");
    QTest::qWait(100);
    EXPECT_EQ(m_prompts.confirms + m_prompts.picks, 0);
    EXPECT_TRUE(answers("s2").isEmpty() && answers("f2").isEmpty() && answers("s3").isEmpty());
    EXPECT_FALSE(m_draft.specsOpen()) << "a window that is gone must not leave the flag up";
}

TEST_F(ChatDraftTest, AHostWithoutComputerSettingsIgnoresBoth)
{
    ChatDraftRequests plain { m_page, nullptr, m_desktop, m_prompts, [] { return true; } };
    plain.readSpecs("page-1", "s1");
    plain.chooseTextFile("page-1", "f1");
    QTest::qWait(100);
    EXPECT_TRUE(m_page.replies.isEmpty());
    EXPECT_EQ(m_prompts.confirms + m_prompts.picks, 0);
}

TEST_F(ChatDraftTest, APickedFileComesBackWithItsName)
{
    const auto path = folderFile("# Plan\n\tstep one\r\n");
    textFile("f1");
    ASSERT_TRUE(waitUntil([&] { return m_prompts.open(); }));
    m_prompts.pick(path);
    ASSERT_TRUE(answered("f1"));
    EXPECT_EQ(
        answers("f1"), (QList<QJsonObject> { { { "name", "draft.md" }, { "content", "# Plan\n\tstep one\r\n" } } }));
    EXPECT_EQ(m_page.replies.last().function, "receiveTextFile");
}

TEST_F(ChatDraftTest, TheOpenPickerHoldsBackOtherDesktopChanges)
{
    textFile("f1");
    ASSERT_TRUE(waitUntil([&] { return m_prompts.open(); }));
    textFile("f2");
    ASSERT_TRUE(answered("f2"));
    EXPECT_EQ(answers("f2"), (QList<QJsonObject> { { { "error", "A file picker is already open." } } }));
    m_settings.grantFolder(m_key, m_work.path());
    m_settings.setMode(kScope, kLabel, WorkerMode::edits);
    QCoro::waitFor(m_desktop.runTerminal("page-1", "t1", kLabel, kScope, R"(olva-file {"op":"pwd"})", "why"));
    EXPECT_EQ(m_page.terminalAnswer("t1"), "Finish changing the desktop settings first.");
    m_prompts.pick(std::nullopt);
    ASSERT_TRUE(answered("f1"));
    EXPECT_EQ(answers("f1"), (QList<QJsonObject> { { { "cancelled", true } } }));
    EXPECT_FALSE(m_desktop.desktopChanging());
}

TEST_F(ChatDraftTest, AFileThatIsNotPlainTextIsRefusedWithItsReason)
{
    const struct {
        const char *what;
        std::function<void()> meanwhile;
        QByteArray bytes;
        QList<QJsonObject> answers;
    } cases[] = {
        { "too large", {}, QByteArray(8193, 'x'), { { { "error", "Choose a text file up to 8 KB." } } } },
        { "binary", {},
            "\x7f"
            "ELF\x02\x01",
            { { { "error", "Choose a non-empty plain text file." } } } },
        { "switch off while picking", [this] { m_settings.setEnabled(false); }, "fine", {} },
        { "page gone while picking", [this] { m_page.page = "page-2"; }, "fine", {} },
    };
    int row = 0;
    for (const auto &c : cases) {
        m_settings.setEnabled(true);
        m_page.page = "page-1";
        const auto id = QStringLiteral("f%1").arg(++row);
        textFile(id);
        ASSERT_TRUE(waitUntil([&] { return m_prompts.open(); })) << c.what;
        if (c.meanwhile)
            c.meanwhile();
        m_prompts.pick(folderFile(c.bytes));
        if (!c.answers.isEmpty())
            ASSERT_TRUE(answered(id)) << c.what;
        else
            QTest::qWait(100);
        EXPECT_EQ(answers(id), c.answers) << c.what;
        EXPECT_FALSE(m_desktop.desktopChanging()) << c.what;
    }
}
} // namespace
