#include "computer/folder_operation.h"
#include "folder_world.h"

#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
const QString kNotRelative = QStringLiteral("! Use a relative path inside the selected folder.");
const QString kLinked = QStringLiteral("! Linked paths are unavailable in folder mode.");

// Attempts to reach past the granted folder: each must fail and leave the folder
// beside it exactly as it was.
class FolderAttackTest : public ::testing::Test, public FolderWorld {
protected:
    void SetUp() override
    {
        QFile secret(m_outside + QStringLiteral("/secret.txt"));
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write("secret");
        secret.close();
        put("inside.txt", "inside");
        ASSERT_TRUE(QFile::link(m_outside, in("link-dir")));
        ASSERT_TRUE(QFile::link(m_outside + QStringLiteral("/secret.txt"), in("link-file")));
        ASSERT_TRUE(QFile::link(m_outside + QStringLiteral("/planted.txt"), in("dangling")));
        m_before = outsideState();
    }

    // Every entry outside with its size, first bytes or link target.
    QStringList outsideState() const
    {
        QStringList state;
        QDirIterator it(m_outside, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            QFile file(entry.filePath());
            const auto body = entry.isFile() && file.open(QIODevice::ReadOnly) ? file.read(32) : QByteArray();
            state.append(QStringLiteral("%1 %2 bytes %3 %4")
                             .arg(entry.filePath(), QString::number(entry.size()), QString::fromUtf8(body),
                                 entry.symLinkTarget()));
        }
        state.sort();
        return state;
    }

    QStringList m_before;
};

TEST_F(FolderAttackTest, NoRequestReachesOutsideTheFolder)
{
    const auto outsideFile = jsonText(m_outside + QStringLiteral("/new.txt"));
    const struct {
        QString json;
        QString outcome;
    } cases[] = {
        { R"({"op":"write","path":"../outside/new.txt","text":"x"})", kNotRelative },
        { R"({"op":"read","path":"../outside/secret.txt"})", kNotRelative },
        { QStringLiteral(R"({"op":"write","path":%1,"text":"x"})").arg(outsideFile), kNotRelative },
        { QStringLiteral(R"({"op":"copy","path":"inside.txt","to":%1})").arg(outsideFile), kNotRelative },
        { R"({"op":"list","path":".."})", kNotRelative },
        { R"({"op":"write","path":"bad\u0001name","text":"x"})", kNotRelative },
        { R"({"op":"read","path":"link-file"})", kLinked },
        { R"({"op":"write","path":"link-file","text":"x"})", kLinked },
        { R"({"op":"remove","path":"link-file"})", kLinked },
        { R"({"op":"copy","path":"link-file","to":"stolen.txt"})", kLinked },
        { R"({"op":"write","path":"dangling","text":"x"})", kLinked },
        { R"({"op":"list","path":"link-dir"})", kLinked },
        { R"({"op":"read","path":"link-dir/secret.txt"})", kLinked },
        { R"({"op":"write","path":"link-dir/new.txt","text":"x"})", kLinked },
        { R"({"op":"mkdir","path":"link-dir/new"})", kLinked },
        { R"({"op":"remove","path":"link-dir/secret.txt"})", kLinked },
        { R"({"op":"remove","path":"link-dir"})", kLinked },
        { R"({"op":"copy","path":"inside.txt","to":"link-dir/new.txt"})", kLinked },
        { R"({"op":"move","path":"inside.txt","to":"link-dir/new.txt"})", kLinked },
        { R"({"op":"move","path":"link-dir","to":"moved"})", kLinked },
    };
    for (const auto &c : cases)
        EXPECT_EQ(run(c.json), c.outcome) << c.json.toStdString();
    EXPECT_EQ(outsideState(), m_before);
    EXPECT_EQ(contents("inside.txt"), "inside");
    EXPECT_FALSE(exists("stolen.txt"));
    EXPECT_TRUE(leftovers().isEmpty());
}

// While copies stream into "sub", another thread keeps swapping "sub" for a link to
// the outside folder and back. Whatever each copy meets, nothing may land outside.
TEST_F(FolderAttackTest, ASwappedDirectoryCannotRedirectACopy)
{
    put("big.bin", QByteArray(6 << 20, 'b'));
    QDir(m_work).mkpath("sub");
    const auto sub = QFile::encodeName(in("sub"));
    const auto parked = QFile::encodeName(in("sub-parked"));
    const auto outside = QFile::encodeName(m_outside);
    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        while (!stop) {
            if (std::rename(sub.constData(), parked.constData()) != 0)
                continue;
            ::symlink(outside.constData(), sub.constData());
            std::this_thread::sleep_for(300us);
            ::unlink(sub.constData());
            std::rename(parked.constData(), sub.constData());
            std::this_thread::sleep_for(300us);
        }
    });
    QStringList outcomes;
    for (int i = 0; i < 30; ++i) {
        outcomes.append(run(QStringLiteral(R"({"op":"copy","path":"big.bin","to":"sub/copy-%1.bin"})").arg(i)));
        outcomes.append(run(QStringLiteral(R"({"op":"write","path":"sub/note-%1.txt","text":"x"})").arg(i)));
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(outsideState(), m_before) << outcomes.join(u'\n').toStdString();
    for (const auto &outcome : std::as_const(outcomes))
        EXPECT_TRUE(outcome.startsWith("Copied") || outcome.startsWith("Saved") || outcome.startsWith("! "));
}

} // namespace
