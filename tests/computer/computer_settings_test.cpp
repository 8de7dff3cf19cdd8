#include "computer/computer_settings.h"
#include "config/preferences_store.h"

#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const QString kScope = QString(64, u'a');

class ComputerSettingsTest : public ::testing::Test {
protected:
    QString key(const QString &id = QStringLiteral("7f3c")) const { return ComputerSettings::personKey(kScope, id); }

    TempHome m_home;
    PreferencesStore m_store{m_home.preferencesPath()};
    ComputerSettings m_settings{m_store};
    QTemporaryDir m_folder;
};

TEST(ComputerSettingsIds, WorkerIdFromLabel)
{
    const struct {
        const char *label;
        std::optional<QString> id;
    } cases[] = {
        {"Ada (7f3c)", QStringLiteral("7f3c")},
        {"Ada", std::nullopt},
        {"Ada (7f3c) ", std::nullopt},
        {"Ada ((7f3c))", std::nullopt},
        {"Ada (a)(b)", std::nullopt},
        {"Ada (7f3c)\n", std::nullopt},
        {"Ada Lovelace (x y)", QStringLiteral("x y")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ComputerSettings::workerId(QString::fromUtf8(c.label)), c.id) << c.label;
}

TEST(ComputerSettingsIds, PersonKeyIsCompactJson)
{
    EXPECT_EQ(ComputerSettings::personKey(QStringLiteral("ab"), QStringLiteral("7\"f")), QStringLiteral(R"(["ab","7\"f"])"));
}

TEST_F(ComputerSettingsTest, ModeFallsBackByWorkingDirectory)
{
    const auto ada = QStringLiteral("Ada (7f3c)");
    EXPECT_EQ(m_settings.mode(kScope, ada), WorkerMode::manual);
    m_settings.grantFolder(key(), m_folder.path());
    EXPECT_EQ(m_settings.mode(kScope, ada), WorkerMode::edits);
    m_store.setString(QStringLiteral("computer.mode.") + QStringLiteral(R"([")") + kScope + R"(","agent","7f3c"])",
                      QStringLiteral("Plan"));
    EXPECT_EQ(m_settings.mode(kScope, ada), WorkerMode::edits) << "a name differing in case is no mode";
    m_settings.setMode(kScope, ada, WorkerMode::plan);
    EXPECT_EQ(m_settings.mode(kScope, ada), WorkerMode::plan);
    m_settings.setMode(kScope, QStringLiteral("Legacy"), WorkerMode::auto_);
    EXPECT_EQ(m_store.stringValue(QStringLiteral("computer.mode.") + R"([")" + kScope + R"(","legacy","Legacy"])"),
              QStringLiteral("auto"));
}

TEST_F(ComputerSettingsTest, VanishedWorktreeFallsBackToTheFolder)
{
    QTemporaryDir worktree;
    m_settings.grantFolder(key(), m_folder.path());
    m_settings.setWorktree(key(), PersonWorktree{QStringLiteral("olva/ada"), worktree.path()});
    EXPECT_EQ(m_settings.directory(key()), worktree.path());
    const auto stored = m_store.stringListValue(QStringLiteral("computer.personWorktree.") + key());
    ASSERT_TRUE(QDir(worktree.path()).removeRecursively());
    EXPECT_FALSE(m_settings.worktree(key()));
    EXPECT_EQ(m_settings.directory(key()), m_folder.path());
    EXPECT_EQ(m_store.stringListValue(QStringLiteral("computer.personWorktree.") + key()), stored);

    // A regular file where the worktree was is no worktree either.
    QFile file(worktree.path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(m_settings.worktree(key()));
    EXPECT_EQ(m_settings.directory(key()), m_folder.path());
}

TEST_F(ComputerSettingsTest, SwitchOffKeepsGrantsButWithdrawsAccess)
{
    m_settings.setEnabled(true);
    m_settings.grantFolder(key(), m_folder.path());
    m_store.setBool(QStringLiteral("computer.terminalApproved"), true);
    EXPECT_TRUE(m_settings.canUseComputer(key()));
    m_settings.setEnabled(false);
    EXPECT_FALSE(m_store.contains(QStringLiteral("computer.terminalApproved")));
    EXPECT_EQ(m_settings.folder(key()), m_folder.path());
    EXPECT_FALSE(m_settings.canUseComputer(key()));
}

TEST_F(ComputerSettingsTest, GrantStartsWithoutWorktreeAndEveryWriteNotifies)
{
    QSignalSpy changed(&m_settings, &ComputerSettings::changed);
    m_settings.setWorktree(key(), PersonWorktree{QStringLiteral("b"), m_folder.path()});
    m_settings.grantFolder(key(), m_folder.path());
    EXPECT_FALSE(m_store.contains(QStringLiteral("computer.personWorktree.") + key()));
    m_settings.revokeFolder(key());
    EXPECT_FALSE(m_settings.directory(key()));
    m_settings.setEnabled(true);
    m_settings.setMode(kScope, QStringLiteral("Ada (7f3c)"), WorkerMode::manual);
    EXPECT_EQ(changed.count(), 5);
}
} // namespace
