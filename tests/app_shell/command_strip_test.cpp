#include "app_shell/command_strip.h"
#include "computer/command_review.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
// A window with a text field the user types in and the strip under it.
// Public: the table's steps reach in through a fixture reference.
class CommandStripTest : public ::testing::Test {
public:
    CommandStripTest()
    {
        auto *layout = new QVBoxLayout(&window);
        typing = new QLineEdit(&window);
        layout->addWidget(typing);
        strip = new CommandStrip(&window);
        layout->addWidget(strip);
        window.resize(800, 500);
        window.show();
        QApplication::setActiveWindow(&window);
        typing->setFocus();
        review->setStopAction([this] { ++stops; });
    }

    QStringList texts() const
    {
        QStringList shown;
        for (const auto *label : strip->findChildren<QLabel *>()) {
            if (label->isVisibleTo(strip))
                shown.append(label->text());
        }
        return shown;
    }

    QWidget window;
    QLineEdit *typing = nullptr;
    CommandStrip *strip = nullptr;
    std::shared_ptr<CommandReview> review = std::make_shared<CommandReview>(
        "Ada (7f3c)", "Terminal \"main\"\n<b>rm</b> -rf build", "<i>clean</i>", "/home/ada/work");
    int stops = 0;
};

TEST_F(CommandStripTest, ShowsTheCommandAsPlainTextWithoutTakingTheFocus)
{
    strip->showReview(review);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), typing) << "the user may be typing";
    const auto shown = texts();
    EXPECT_TRUE(shown.contains("Ada (7f3c) · Review command"));
    EXPECT_TRUE(shown.contains("Working directory: /home/ada/work"));
    EXPECT_TRUE(shown.contains("<i>clean</i>"));
    EXPECT_TRUE(shown.contains("Terminal \"main\"\n<b>rm</b> -rf build"));
    for (const auto *label : strip->findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    EXPECT_TRUE(strip->runButton()->isVisibleTo(strip));
    EXPECT_TRUE(strip->declineButton()->isVisibleTo(strip));
    EXPECT_FALSE(strip->stopButton()->isVisibleTo(strip));
}

TEST_F(CommandStripTest, EachButtonSendsItsDecision)
{
    const struct {
        const char *what;
        std::function<void(CommandStripTest &)> act;
        std::optional<bool> decision;
    } cases[] = {
        { "run clicked", [](auto &t) { QTest::mouseClick(t.strip->runButton(), Qt::LeftButton); }, true },
        { "decline clicked", [](auto &t) { QTest::mouseClick(t.strip->declineButton(), Qt::LeftButton); }, false },
        { "space on run",
            [](auto &t) {
                t.strip->runButton()->setFocus();
                QTest::keyClick(t.strip->runButton(), Qt::Key_Space);
            },
            true },
        { "escape in the strip",
            [](auto &t) {
                t.strip->runButton()->setFocus();
                QTest::keyClick(t.strip->runButton(), Qt::Key_Escape);
            },
            false },
        { "enter on run",
            [](auto &t) {
                t.strip->runButton()->setFocus();
                QTest::keyClick(t.strip->runButton(), Qt::Key_Return);
                QTest::keyClick(t.strip->runButton(), Qt::Key_Enter);
            },
            std::nullopt },
        { "shortcut then escape",
            [](auto &t) {
                QTest::keyClick(t.typing, Qt::Key_F6);
                EXPECT_EQ(QApplication::focusWidget(), t.strip->declineButton());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            },
            false },
        { "escape while typing", [](auto &t) { QTest::keyClick(t.typing, Qt::Key_Escape); }, std::nullopt },
    };
    for (const auto &c : cases) {
        review = std::make_shared<CommandReview>("Ada (7f3c)", "ls", "", "/w");
        typing->setFocus();
        strip->showReview(review);
        c.act(*this);
        EXPECT_EQ(review->decision(), c.decision) << c.what;
    }
}

TEST_F(CommandStripTest, RunningOffersOnlyStop)
{
    strip->showReview(review);
    review->decide(true);
    review->setRunning();
    strip->reviewRunning(*review);
    EXPECT_TRUE(texts().contains("Ada (7f3c) · Running"));
    EXPECT_FALSE(strip->runButton()->isVisibleTo(strip));
    EXPECT_FALSE(strip->declineButton()->isVisibleTo(strip));
    ASSERT_TRUE(strip->stopButton()->isVisibleTo(strip));
    QTest::mouseClick(strip->stopButton(), Qt::LeftButton);
    EXPECT_EQ(stops, 1);
    strip->hideReview(*review);
    EXPECT_FALSE(strip->isVisible());
}

TEST_F(CommandStripTest, HidesOnlyTheReviewItShows)
{
    strip->showReview(review);
    const CommandReview other("Bo (1)", "ls", "", "/w");
    strip->hideReview(other);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->review(), review.get());
}
} // namespace
