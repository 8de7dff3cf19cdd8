#include "app_shell/command_strip.h"
#include "assistants/stand_in_tools.h"
#include "lab_fixture.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
// The lab page's review gate panel, driven as a person would, in the real web host.
class GateLab : public LabFixture {
protected:
    void SetUp() override
    {
        m_tools.recorder(QStringLiteral("google-chrome-stable"));
        // Never the user's own assistant: this one keeps the prompt it was given.
        m_tools.add(QStringLiteral("claude"), "cat > \"$0.prompt\"\n");
        LabFixture::SetUp();
        auto *settings = shell->computerSettings();
        settings->setEnabled(true);
        settings->grantFolder(key(), m_folder.path());
    }

    bool showsMode(const QString &mode)
    {
        eval("lab.gate.refreshMode()");
        return waitForScript(
            QStringLiteral("document.getElementById('gate-current-mode').textContent === %1").arg(js(mode)));
    }
    QString row(const QString &kind, const QString &field)
    {
        return eval(QStringLiteral("lab.gate.rows.find(r => r.name === %1).%2").arg(js(kind), field)).toString();
    }
    QString indicator() { return eval("document.getElementById('gate-review').dataset.pending").toString(); }

    StandInTools m_tools;
    QTemporaryDir m_folder;
};

TEST_F(GateLab, AReviewedRequestShowsAsPendingUntilItIsAnswered)
{
    shell->computerSettings()->setMode(scope(), kWorker, WorkerMode::manual);
    ASSERT_TRUE(showsMode("manual"));
    eval("lab.gate.sendRow(0)");
    ASSERT_TRUE(waitUntil([&] { return shell->commandStrip().isVisible(); }, 10000));
    EXPECT_EQ(row("terminal run", "status"), "review pending");
    EXPECT_EQ(indicator(), "yes");
    QTest::mouseClick(shell->commandStrip().runButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return row("terminal run", "status") == "done"; }, 20000));
    EXPECT_TRUE(row("terminal run", "answer").contains("gate-lab-42"));
    EXPECT_EQ(indicator(), "no");
}

TEST_F(GateLab, InEditsModeEveryKindIsAnsweredWithoutAReview)
{
    shell->computerSettings()->setMode(scope(), kWorker, WorkerMode::edits);
    ASSERT_TRUE(showsMode("edits"));
    eval("lab.gate.sendEvery()");
    ASSERT_TRUE(waitForScript("lab.gate.rows.every(r => r.status === 'done' || r.status === 'failed')", 60000));
    EXPECT_FALSE(shell->commandStrip().isVisible());
    EXPECT_TRUE(row("folder read", "answer").contains("Written from the bridge lab."))
        << row("folder read", "answer").toStdString();
    EXPECT_TRUE(row("browser", "answer").startsWith("Opened https://example.com"))
        << row("browser", "answer").toStdString();
    EXPECT_TRUE(row("connection probe", "answer").startsWith("Exit code: 0\nOLVA_CONNECTION_"));
    EXPECT_EQ(eval("lab.gate.rows.filter(r => r.status !== 'done' && r.name !== 'assistant run')"
                   ".map(r => r.name).join()")
                  .toString(),
        "")
        << "every kind but the stand-in assistant succeeds";
    QFile prompt(m_tools.path("claude.prompt"));
    ASSERT_TRUE(prompt.open(QIODevice::ReadOnly));
    EXPECT_TRUE(prompt.readAll().contains("Summarise the README."));
}
} // namespace
