#include "app_shell/confirm_dialog.h"
#include "computer/computer_settings.h"
#include "computer/system_specs.h"
#include "theme/theme.h"
#include "web_host_fixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The specs and file pick from the bridge lab page, through the real dialogs, answered
// by keyboard as a person would.
class ChatDraftFromLab : public WebHostFixture {
protected:
    void SetUp() override
    {
        WebHostFixture::SetUp();
        ASSERT_TRUE(signInAdaTo("/lab"));
        ASSERT_TRUE(waitForScript("window.olvaDesktop?.isApp === true && !!window.lab"));
        shell->computerSettings()->setEnabled(true);
        // Screenshots show the dialogs as the client draws them.
        if (!qEnvironmentVariableIsEmpty("OLVA_DRAFT_SCREENSHOTS"))
            applyOlvaTheme();
    }

    void click(const char *button)
    {
        eval(QStringLiteral("document.getElementById('%1').click()").arg(QString::fromLatin1(button)));
    }
    // The details of every `event` the lab logged, in order.
    QJsonArray events(const QString &event)
    {
        const auto text = eval(QStringLiteral("JSON.stringify(lab.entries.filter(e => e.kind === 'event' && "
                                              "e.event === '%1').map(e => e.detail))")
                                   .arg(event))
                              .toString();
        return QJsonDocument::fromJson(text.toUtf8()).array();
    }
    // The next detail of `event` after the first `seen`, without its id.
    QJsonObject nextEvent(const QString &event, qsizetype seen)
    {
        waitUntil([&] { return events(event).size() > seen; }, 15000);
        auto detail = events(event).at(seen).toObject();
        EXPECT_FALSE(detail.take("id").toString().isEmpty());
        return detail;
    }
    template<typename Dialog> Dialog *waitForDialog()
    {
        Dialog *found = nullptr;
        waitUntil([&] {
            found = shell->window()->findChild<Dialog *>();
            return found && found->isVisible();
        });
        return found;
    }
    template<typename Dialog> bool dialogGone()
    {
        return waitUntil([&] { return !shell->window()->findChild<Dialog *>(); });
    }
    void answerSpecs(Qt::Key key)
    {
        auto *dialog = waitForDialog<ConfirmDialog>();
        ASSERT_TRUE(dialog);
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_TRUE(dialogGone<ConfirmDialog>());
    }
};

TEST_F(ChatDraftFromLab, SpecsComeOnlyAfterReadSpecs)
{
    const QString specsEvent = "olva:system-specs";
    click("btn-system-specs");
    auto *dialog = waitForDialog<ConfirmDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), shell->window());
    EXPECT_EQ(dialog->acceptButton()->text(), "Read specs");
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(dialog->acceptButton()));
    EXPECT_EQ(host.shown, 1) << "the window comes forward first";
    if (const auto dir = qEnvironmentVariable("OLVA_DRAFT_SCREENSHOTS"); !dir.isEmpty())
        dialog->grab().save(dir + "/system-specs-dialog.png");
    // The page is still served while the dialog waits: a second request is answered.
    click("btn-system-specs");
    EXPECT_EQ(nextEvent(specsEvent, 0), (QJsonObject { { "error", "A system specs request is already open." } }));
    answerSpecs(Qt::Key_Return);
    EXPECT_EQ(nextEvent(specsEvent, 1), (QJsonObject { { "content", readSystemSpecs() } }));

    click("btn-system-specs");
    answerSpecs(Qt::Key_Escape);
    EXPECT_EQ(nextEvent(specsEvent, 2), (QJsonObject { { "cancelled", true } }));

    click("btn-system-specs");
    ASSERT_TRUE(waitForDialog<ConfirmDialog>());
    shell->computerSettings()->setEnabled(false);
    answerSpecs(Qt::Key_Return);
    EXPECT_EQ(nextEvent(specsEvent, 3), (QJsonObject { { "cancelled", true } }));
}

TEST_F(ChatDraftFromLab, APickedTextFileReachesThePageUpTo8KB)
{
    const QString fileEvent = "olva:text-file";
    QTemporaryDir dir;
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    };
    const QByteArray fits = QByteArray(8191, 'a') + '\n';
    const auto pick = [&](const QString &path) {
        click("btn-choose-text-file");
        auto *dialog = waitForDialog<QFileDialog>();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        if (const auto dir = qEnvironmentVariable("OLVA_DRAFT_SCREENSHOTS"); !dir.isEmpty())
            dialog->grab().save(dir + "/text-file-dialog.png");
        QTest::keyClicks(QApplication::focusWidget(), path);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(dialogGone<QFileDialog>());
    };
    pick(write("fits.txt", fits));
    EXPECT_EQ(
        nextEvent(fileEvent, 0), (QJsonObject { { "name", "fits.txt" }, { "content", QString::fromUtf8(fits) } }));
    pick(write("over.txt", fits + 'b'));
    EXPECT_EQ(nextEvent(fileEvent, 1), (QJsonObject { { "error", "Choose a text file up to 8 KB." } }));

    click("btn-choose-text-file");
    ASSERT_TRUE(waitForDialog<QFileDialog>());
    click("btn-choose-text-file");
    EXPECT_EQ(nextEvent(fileEvent, 2), (QJsonObject { { "error", "A file picker is already open." } }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(nextEvent(fileEvent, 3), (QJsonObject { { "cancelled", true } }));
}
} // namespace
