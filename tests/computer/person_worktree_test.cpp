#include "assistants/stand_in_tools.h"
#include "computer/person_worktree.h"
#include "support/test_env.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
const QString kNoCommits
    = QStringLiteral("The chosen folder has no committed files yet, so a worktree would be empty. Commit it first.");

// git as the test runs it: synchronously, with an identity of its own.
QString git(const QString &directory, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.start(QStringLiteral("git"),
        QStringList { QStringLiteral("-c"), QStringLiteral("user.name=Test"), QStringLiteral("-c"),
            QStringLiteral("user.email=test@example.com") }
            + arguments);
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QCoro::Task<> keep(QCoro::Task<Result<PersonWorktree>> task, std::optional<Result<PersonWorktree>> &out)
{
    out.emplace(co_await std::move(task));
}

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// A repository with one committed file two folders down, made with real git.
class PersonWorktreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        git(root(), { QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main") });
        writeFile(root() + QStringLiteral("/src/app/main.c"), "int main(void) { return 0; }\n");
        git(root(), { QStringLiteral("add"), QStringLiteral(".") });
        git(root(), { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("start") });
    }

    QString root() const { return canonical(m_repo.path()); }
    Result<PersonWorktree> create(const QString &folder, const QString &slug)
    {
        std::optional<Result<PersonWorktree>> made;
        QCoro::waitFor(keep(PersonWorktree::create(folder, slug), made));
        return std::move(*made);
    }
    QStringList excludeLines() const
    {
        QFile file(root() + QStringLiteral("/.git/info/exclude"));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split(u'\n');
    }

    TempHome m_home;
    QTemporaryDir m_repo;
};

TEST(PersonWorktreeNames, SlugAndBranch)
{
    const struct {
        const char *name;
        const char *id;
        const char *slug;
    } cases[] = {
        { "Ada Lovelace!", "7F3C-99AB-01", "ada-lovelace-99ab01" },
        { "!!!", "7f3c", "7f3c" },
        { "  Ada  ", "", "ada" },
        { "Émile Zola", "dp_z", "mile-zola-dpz" },
        { "A very long name that goes on and on", "x", "a-very-long-name-that-go-x" },
        { "!!!", "--", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(PersonWorktree::slug(QString::fromUtf8(c.name), QString::fromUtf8(c.id)), QString::fromUtf8(c.slug))
            << c.name;
    EXPECT_EQ(PersonWorktree::branchFor(QStringLiteral("ada-lovelace-99ab01")), "olva/ada-lovelace-99ab01");
}

TEST_F(PersonWorktreeTest, RepositoryIsTheRootOfANestedFolderAndNothingOutsideGit)
{
    EXPECT_EQ(QCoro::waitFor(PersonWorktree::repository(root() + QStringLiteral("/src/app"))), root());
    QTemporaryDir plain;
    EXPECT_FALSE(QCoro::waitFor(PersonWorktree::repository(plain.path())));
    EXPECT_EQ(create(plain.path(), QStringLiteral("ada")).error(), "This folder is not in a git repository.");
}

TEST_F(PersonWorktreeTest, ANestedFolderMapsToTheSameFolderInsideTheWorktree)
{
    const auto made = create(root() + QStringLiteral("/src/app"), QStringLiteral("ada-99ab01"));
    ASSERT_TRUE(made) << made.error().toStdString();
    const auto worktree = root() + QStringLiteral("/.olva/worktrees/ada-99ab01");
    EXPECT_EQ(made->branch, "olva/ada-99ab01");
    EXPECT_EQ(made->directory, worktree + QStringLiteral("/src/app"));
    EXPECT_TRUE(QFile::exists(made->directory + QStringLiteral("/main.c")));
    EXPECT_EQ(git(worktree, { QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("HEAD") }),
        "olva/ada-99ab01");
    EXPECT_TRUE(git(root(), { QStringLiteral("status"), QStringLiteral("--porcelain") }).isEmpty())
        << "the user's checkout does not see the worktrees";
}

TEST_F(PersonWorktreeTest, ASecondCreateReusesTheWorktreeAndTheExcludeLineIsWrittenOnce)
{
    writeFile(root() + QStringLiteral("/.git/info/exclude"), "# the user's own\n*.log");
    ASSERT_TRUE(create(root(), QStringLiteral("ada")));
    ASSERT_TRUE(create(root(), QStringLiteral("bob")));
    // Every later call goes through a git that records what it is asked.
    StandInTools tools;
    tools.add(QStringLiteral("git"), "echo \"$*\" >> \"$0.log\"\nexec /usr/bin/git \"$@\"\n");
    const auto again = create(root(), QStringLiteral("ada"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->directory, root() + QStringLiteral("/.olva/worktrees/ada"));
    QFile log(tools.path(QStringLiteral("git.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_FALSE(log.readAll().contains("worktree")) << "an existing worktree is reused without git adding it";
    EXPECT_EQ(excludeLines(), (QStringList { "# the user's own", "*.log", ".olva/", "" }));
}

TEST_F(PersonWorktreeTest, AnExistingBranchIsUsedInsteadOfANewOne)
{
    git(root(), { QStringLiteral("branch"), QStringLiteral("olva/ada") });
    writeFile(root() + QStringLiteral("/later.txt"), "after the branch\n");
    git(root(), { QStringLiteral("add"), QStringLiteral(".") });
    git(root(), { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("later") });
    const auto made = create(root(), QStringLiteral("ada"));
    ASSERT_TRUE(made) << made.error().toStdString();
    EXPECT_FALSE(QFile::exists(made->directory + QStringLiteral("/later.txt"))) << "checked out at the old branch";
    EXPECT_EQ(
        git(made->directory, { QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("HEAD") }),
        "olva/ada");
}

TEST_F(PersonWorktreeTest, RefusedWorktrees)
{
    // Neither name nor id gave a letter: the shared worktrees folder must not become one.
    const auto empty = create(root(), QString());
    EXPECT_FALSE(empty);
    EXPECT_FALSE(empty.error().isEmpty());
    EXPECT_FALSE(QFile::exists(root() + QStringLiteral("/.olva")));
    QDir().mkpath(root() + QStringLiteral("/fresh"));
    EXPECT_EQ(create(root() + QStringLiteral("/fresh"), QStringLiteral("ada")).error(), kNoCommits);
}

TEST_F(PersonWorktreeTest, GitFailuresAndTimeOuts)
{
    // The branch is checked out elsewhere already: git refuses and says why.
    git(root(), { QStringLiteral("branch"), QStringLiteral("olva/busy") });
    git(root(),
        { QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), m_repo.path() + "-other",
            QStringLiteral("olva/busy") });
    const auto busy = create(root(), QStringLiteral("busy"));
    ASSERT_FALSE(busy);
    EXPECT_TRUE(busy.error().startsWith("Git could not create the worktree: ")) << busy.error().toStdString();
    QDir(m_repo.path() + "-other").removeRecursively();

    StandInTools tools;
    tools.add(QStringLiteral("git"), "sleep 5\n");
    EXPECT_FALSE(QCoro::waitFor(PersonWorktree::repository(root(), 200ms))) << "a git that does not answer";
}
} // namespace
