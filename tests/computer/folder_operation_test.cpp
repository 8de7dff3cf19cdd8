#include "computer/folder_operation.h"
#include "folder_world.h"

#include <QTimer>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
const QString kLinked = QStringLiteral("! Linked paths are unavailable in folder mode.");

QString op(const QString &action, const QString &path)
{
    return QStringLiteral(R"({"op":"%1","path":%2})").arg(action, jsonText(path));
}

class FolderOperationTest : public ::testing::Test, public FolderWorld { };

TEST(FolderOperationParse, ReadsTheRequestOrSaysWhatIsWrong)
{
    const QString longName(FolderOperation::kMaxPath + 1, u'a');
    const struct {
        QString json;
        QString error;
    } cases[] = {
        { "{", "unterminated object" },
        { "", "illegal value" },
        { "[]", "Expected a folder operation." },
        { R"({"op":5})", "Expected a folder operation." },
        { R"({"path":"a"})", "Expected a folder operation." },
        { R"({"op":"chmod"})", "Invalid folder operation." },
        { R"({"op":"read","path":7})", "Invalid folder operation." },
        { op("read", longName), "Invalid folder operation." },
        { R"({"op":"write","path":"a"})", "Invalid folder operation." },
        { R"({"op":"write","path":"a","text":3})", "Invalid folder operation." },
        { R"({"op":"copy","path":"a"})", "Choose a destination inside the selected folder." },
        { QStringLiteral(R"({"op":"move","path":"a","to":%1})").arg(jsonText(longName)),
            "Choose a destination inside the selected folder." },
        { R"({"op":"copy","path":"a","to":"../b"})", "Use a relative path inside the selected folder." },
        { R"({"op":"read","path":"."})", "Use a relative path inside the selected folder." },
        { R"({"op":"list","path":"./"})", "Use a relative path inside the selected folder." },
    };
    for (const auto &c : cases) {
        const auto parsed = FolderOperation::parse(c.json);
        ASSERT_FALSE(parsed) << c.json.toStdString();
        EXPECT_EQ(parsed.error(), c.error) << c.json.toStdString();
    }
}

TEST(FolderOperationParse, KeepsOnlyWhatTheActionUses)
{
    const auto pwd = FolderOperation::parse(R"({"op":"pwd","path":5,"text":1})");
    ASSERT_TRUE(pwd);
    EXPECT_EQ(pwd->action, FolderAction::pwd);
    EXPECT_EQ(pwd->path, ".");
    const auto read = FolderOperation::parse(R"({"op":"read","path":"a/b.txt","text":"x","to":"c"})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->path, "a/b.txt");
    EXPECT_TRUE(read->text.isEmpty() && read->to.isEmpty());
    const auto write = FolderOperation::parse(R"({"op":"write","path":"a","text":"","to":"c"})");
    ASSERT_TRUE(write);
    EXPECT_TRUE(write->to.isEmpty());
    const auto move = FolderOperation::parse(R"({"op":"move","path":"a","to":"b/c","text":"x"})");
    ASSERT_TRUE(move);
    EXPECT_EQ(move->to, "b/c");
    EXPECT_TRUE(move->text.isEmpty());
    const auto list = FolderOperation::parse(R"({"op":"list"})");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->path, ".");
}

TEST(FolderOperationParse, AcceptsOnlyPlainRelativeNames)
{
    const QString refused[] = { "/etc/hosts", "a//b", "a/", "../x", "a/./b", "..", "name.", "name ", "a:b", " ", "con",
        "NUL.txt", "com1.log", "Lpt²", "a<b", "a\"b", "a|b", "a?b", "a*b", "a\\b", QStringLiteral("bell\u0007"),
        QStringLiteral("line\nbreak") };
    for (const auto &path : refused) {
        const auto parsed = FolderOperation::parse(op("read", path));
        ASSERT_FALSE(parsed) << path.toStdString();
        EXPECT_EQ(parsed.error(), "Use a relative path inside the selected folder.") << path.toStdString();
    }
    for (const QString path : { "console.txt", "a/b.txt", ".hidden", "com.txt", "con1", "x..y" })
        EXPECT_TRUE(FolderOperation::parse(op("read", path))) << path.toStdString();
}

TEST(FolderOperationParse, ReviewFollowsTheMode)
{
    const std::pair<FolderAction, const char *> actions[] = {
        { FolderAction::list, "list" },
        { FolderAction::read, "read" },
        { FolderAction::write, "write" },
        { FolderAction::mkdir, "mkdir" },
        { FolderAction::copy, "copy" },
        { FolderAction::move, "move" },
        { FolderAction::remove, "remove" },
        { FolderAction::pwd, "pwd" },
    };
    for (const auto &[action, name] : actions) {
        FolderOperation operation;
        operation.action = action;
        const bool looks = action == FolderAction::list || action == FolderAction::read || action == FolderAction::pwd;
        EXPECT_TRUE(operation.needsReview(WorkerMode::manual)) << name;
        EXPECT_EQ(operation.needsReview(WorkerMode::auto_), !looks) << name;
        EXPECT_FALSE(operation.needsReview(WorkerMode::edits)) << name;
    }
}

TEST_F(FolderOperationTest, ListsReadsAndWrites)
{
    put("notes.txt", "hello\n");
    QDir(m_work).mkpath("docs/deep");
    EXPECT_EQ(run(R"({"op":"pwd"})"), m_work);
    auto listed = run(R"({"op":"list"})").split(u'\n');
    listed.sort();
    EXPECT_EQ(listed, QStringList({ "docs/", "notes.txt" }));
    EXPECT_EQ(run(op("list", "docs")), "deep/");
    EXPECT_EQ(run(op("read", "notes.txt")), "hello\n");
    EXPECT_EQ(run(R"({"op":"write","path":"docs/new.txt","text":"é ok"})"), "Saved docs/new.txt");
    EXPECT_EQ(contents("docs/new.txt"), QStringLiteral("é ok").toUtf8());
    EXPECT_EQ(run(R"({"op":"write","path":"notes.txt","text":""})"), "Saved notes.txt");
    EXPECT_EQ(contents("notes.txt"), "");
    EXPECT_EQ(run(op("mkdir", "docs/more")), "Created docs/more");
    EXPECT_TRUE(QFileInfo(in("docs/more")).isDir());
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(FolderOperationTest, AListStopsAtTwoHundredEntries)
{
    for (int i = 0; i < 250; ++i)
        put(QStringLiteral("f%1").arg(i), "");
    const auto lines = run(R"({"op":"list","path":"."})").split(u'\n');
    ASSERT_EQ(lines.size(), 201);
    EXPECT_EQ(lines.last(), "[listing limited to 200 entries]");
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.end() - 1).size(), 200);
}

TEST_F(FolderOperationTest, ReadsOnlySmallUtf8TextFiles)
{
    put("limit.txt", QByteArray(16000, 'x'));
    put("over.txt", QByteArray(16001, 'x'));
    put("zero.txt", QByteArray("a\0b", 3));
    put("latin1.txt", "caf\xe9");
    QDir(m_work).mkpath("folder");
    EXPECT_EQ(run(op("read", "limit.txt")).size(), 16000);
    const struct {
        QString path;
        QString error;
    } cases[] = {
        { "over.txt", "! Choose a UTF-8 text file up to 16 KB." },
        { "zero.txt", "! Choose a UTF-8 text file up to 16 KB." },
        { "latin1.txt", "! The file is not valid UTF-8 text." },
        { "folder", "! Choose a regular UTF-8 file." },
        { "missing.txt", "! Choose a regular UTF-8 file." },
    };
    for (const auto &c : cases)
        EXPECT_EQ(run(op("read", c.path)), c.error) << c.path.toStdString();
}

TEST_F(FolderOperationTest, WriteKeepsThePermissionBitsOfTheFileItReplaces)
{
    put("run.sh", "#!/bin/sh\n");
    QFile::setPermissions(
        in("run.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    EXPECT_EQ(run(R"({"op":"write","path":"run.sh","text":"#!/bin/sh\necho hi\n"})"), "Saved run.sh");
    struct stat status { };
    ASSERT_EQ(::stat(QFile::encodeName(in("run.sh")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0750u);
    EXPECT_EQ(contents("run.sh"), "#!/bin/sh\necho hi\n");
}

TEST_F(FolderOperationTest, CopiesAndMoves)
{
    put("a.txt", "alpha");
    put("tree/inner.txt", "inner");
    EXPECT_EQ(run(R"({"op":"copy","path":"a.txt","to":"tree/b.txt"})"), "Copied a.txt to tree/b.txt");
    EXPECT_EQ(contents("tree/b.txt"), "alpha");
    EXPECT_EQ(contents("a.txt"), "alpha");
    EXPECT_EQ(run(R"({"op":"move","path":"a.txt","to":"c.txt"})"), "Moved a.txt to c.txt");
    EXPECT_FALSE(exists("a.txt"));
    EXPECT_EQ(run(R"({"op":"move","path":"tree","to":"grove"})"), "Moved tree to grove");
    EXPECT_EQ(contents("grove/inner.txt"), "inner");
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(FolderOperationTest, RefusesWhatTheFolderRulesForbid)
{
    put("a.txt", "alpha");
    put("b.txt", "beta");
    put("tree/inner.txt", "inner");
    QDir(m_work).mkpath("empty");
    QDir(m_work).mkpath("inside-dir");
    QFile::link(in("inside-dir"), in("inside-link"));
    const struct {
        QString json;
        QString outcome;
    } cases[] = {
        { R"({"op":"write","path":"nowhere/b.txt","text":"x"})", "! The parent folder does not exist." },
        { R"({"op":"write","path":"a.txt/b.txt","text":"x"})", "! The parent folder does not exist." },
        { R"({"op":"write","path":"inside-link/b.txt","text":"x"})", kLinked },
        { R"({"op":"write","path":"tree","text":"x"})", "! Choose a regular file." },
        { R"({"op":"list","path":"a.txt"})", "! Choose an existing folder." },
        { R"({"op":"list","path":"missing"})", "! Choose an existing folder." },
        { R"({"op":"mkdir","path":"tree"})", "! The path already exists." },
        { R"({"op":"mkdir","path":"a.txt"})", "! The path already exists." },
        { R"({"op":"move","path":"tree","to":"tree/sub"})", "! Copy a regular file or move a file or folder." },
        { R"({"op":"copy","path":"tree","to":"tree2"})", "! Copy a regular file or move a file or folder." },
        { R"({"op":"copy","path":"missing","to":"m2"})", "! Copy a regular file or move a file or folder." },
        { R"({"op":"copy","path":"a.txt","to":"b.txt"})", "! The destination already exists." },
        { R"({"op":"move","path":"a.txt","to":"tree"})", "! The destination already exists." },
        { R"({"op":"remove","path":"missing"})", "! Choose a file or an empty directory." },
        { R"({"op":"remove","path":"tree"})", "! " },
    };
    for (const auto &c : cases)
        EXPECT_EQ(run(c.json), c.outcome) << c.json.toStdString();
    EXPECT_EQ(contents("b.txt"), "beta");
    EXPECT_EQ(contents("tree/inner.txt"), "inner");
    EXPECT_EQ(run(op("remove", "a.txt")), "Removed a.txt");
    EXPECT_EQ(run(op("remove", "empty")), "Removed empty");
    EXPECT_FALSE(exists("a.txt") || exists("empty"));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(FolderOperationTest, AMovedFolderMustBeChosenAgain)
{
    const auto moved = m_work + QStringLiteral("-moved");
    ASSERT_TRUE(QDir().rename(m_work, moved));
    ASSERT_TRUE(QFile::link(moved, m_work));
    EXPECT_EQ(run(R"({"op":"pwd"})"), "! Choose the folder again. Its location changed.");
    QFile::remove(m_work);
    EXPECT_EQ(run(R"({"op":"list"})"), "! Choose the folder again. Its location changed.");
}

TEST_F(FolderOperationTest, StopsWhenPermissionIsWithdrawn)
{
    put("a.txt", "alpha");
    EXPECT_EQ(run(op("read", "a.txt"), [] { return false; }), "! Desktop request cancelled or permission changed.");
    // The first checks pass, the one before the change does not.
    int calls = 0;
    const auto twice = [&calls] { return ++calls <= 2; };
    EXPECT_EQ(run(R"({"op":"write","path":"a.txt","text":"new"})", twice), "! Permission changed.");
    EXPECT_EQ(contents("a.txt"), "alpha");
    calls = 0;
    EXPECT_EQ(run(op("mkdir", "d"), twice), "! Permission changed.");
    EXPECT_FALSE(exists("d"));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(FolderOperationTest, WithdrawingAccessMidCopyLeavesNothingBehind)
{
    put("big.bin", QByteArray(24 << 20, 'b'));
    bool allowed = true;
    bool copying = false;
    QTimer::singleShot(0, [&] {
        copying = !leftovers().isEmpty();
        allowed = false;
    });
    EXPECT_EQ(
        run(R"({"op":"copy","path":"big.bin","to":"copy.bin"})", [&] { return allowed; }), "! Permission changed.");
    EXPECT_TRUE(copying) << "the withdrawal came while the copy streamed";
    EXPECT_FALSE(exists("copy.bin"));
    EXPECT_TRUE(leftovers().isEmpty());
}
} // namespace
