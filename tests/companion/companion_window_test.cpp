#include "desktop/companion/chat_view.h"
#include "desktop/companion/companion_window.h"
#include "desktop/companion/figure_view.h"
#include "fake_companion_clock.h"
#include "support/wait.h"
#include "window_channel/window_channel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// A channel of its own per test: calls a window sent just before it went must not land in the next test.
QString newChannel()
{
    static int count = 0;
    return QStringLiteral("test/companion-window-%1").arg(++count);
}

QJsonObject message(const QString &who, const QString &text)
{
    return { { QStringLiteral("who"), who }, { QStringLiteral("text"), text } };
}

// The companion window with a host end that records the window's calls.
class Companion : public testing::Test {
protected:
    void SetUp() override
    {
        host.setHandler([this](const QString &method, const QJsonValue &argument) {
            calls.append({ method, argument });
            return QJsonValue();
        });
        CompanionWindow::Options options;
        options.askDesktop = false;
        options.seed = 3;
        options.clock = &clock;
        window = std::make_unique<CompanionWindow>(channel, options);
        ASSERT_TRUE(waitUntil([&] { return !calls.isEmpty(); }));
        EXPECT_EQ(calls.takeFirst().first, "ready");
    }

    void showNova() { ASSERT_EQ(window->receive("personPet", QJsonArray { "dp_nova", "Nova", 3 }), QJsonValue(true)); }

    QJsonObject panel(QJsonArray messages, QJsonObject extra = {})
    {
        extra.insert("worker", "dp_nova");
        extra.insert("messages", messages);
        return extra;
    }

    // The actions the window sent, as "action:argument".
    QStringList actions()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QStringList out;
        for (const auto &[method, argument] : calls) {
            const auto list = argument.toArray();
            out << (method == "personAction" ? list.at(1).toString() + ':' + list.at(2).toString() : method);
        }
        return out;
    }

    FakeCompanionClock clock;
    QString channel = newChannel();
    WindowChannel host { channel, WindowChannel::Side::Host };
    QList<std::pair<QString, QJsonValue>> calls;
    std::unique_ptr<CompanionWindow> window;
};

TEST_F(Companion, CallsAboutAnotherPersonAreAnsweredFalse)
{
    EXPECT_EQ(window->receive("personPanel", panel({})), QJsonValue(false)) << "no person shown yet";
    EXPECT_EQ(window->receive("togglePersonVisibility", "dp_nova"), QJsonValue(false));
    showNova();
    auto other = panel({});
    other["worker"] = "dp_milo";
    EXPECT_EQ(window->receive("personPanel", other), QJsonValue(false));
    EXPECT_EQ(window->receive("personReview", QJsonArray { "dp_milo", "r1", "x" }), QJsonValue(false));
    EXPECT_EQ(window->receive("somethingElse", true), QJsonValue(false));
    EXPECT_TRUE(window->reviewId().isEmpty());
    EXPECT_TRUE(window->panel().isEmpty());
    EXPECT_EQ(window->receive("personPanel", panel({})), QJsonValue(true));
}

TEST_F(Companion, ShowingAndHidingAPerson)
{
    EXPECT_FALSE(window->isVisible()) << "created hidden";
    showNova();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->name(), "Nova");
    EXPECT_EQ(window->appearance(), 3);
    window->receive("personPanel", panel({ message("Nova", "hi") }, { { "greeting", "Hey" } }));
    EXPECT_EQ(window->receive("floatingPet", false), QJsonValue(true));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->worker().isEmpty()) << "hiding resets the person";
    EXPECT_TRUE(window->panel().isEmpty());
    EXPECT_EQ(window->name(), "Olva");
    EXPECT_TRUE(window->greeting().isEmpty());
    EXPECT_EQ(window->receive("floatingPet", true), QJsonValue(true));
    EXPECT_TRUE(window->isVisible()) << "the figure without a person";
    QTest::mouseClick(window->figureView(), Qt::LeftButton);
    EXPECT_EQ(actions(), QStringList { "choosePerson" });
    EXPECT_FALSE(window->expanded());
}

TEST_F(Companion, TheSamePersonKeepsTheChatOpenAnotherResetsIt)
{
    showNova();
    window->receive("personPanel", panel({ message("Nova", "hi") }));
    window->open();
    ASSERT_TRUE(window->expanded());
    showNova();
    EXPECT_TRUE(window->expanded());
    EXPECT_FALSE(window->panel().isEmpty()) << "the same person keeps its conversation";
    window->receive("personPet", QJsonArray { "dp_milo", "Milo", 7 });
    EXPECT_TRUE(window->expanded()) << "the host switched the person the user chats with";
    EXPECT_TRUE(window->panel().isEmpty()) << "nothing of the other person stays";
    EXPECT_EQ(window->worker(), "dp_milo");
    window->receive("personPet", QJsonArray { "", "", 0 });
    EXPECT_FALSE(window->expanded());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Companion, ANewMessageFromThePersonShowsANotice)
{
    showNova();
    window->receive("personPanel", panel({ message("Nova", "first") }));
    EXPECT_EQ(window->bubble(), "") << "not for the first panel after a reset";
    window->receive("personPanel", panel({ message("Nova", "first"), message("You", "mine") }));
    EXPECT_EQ(window->bubble(), "") << "not for the user's own message";
    window->receive("personPanel", panel({ message("Nova", "first"), message("You", "mine"), message("Nova", "new") }));
    EXPECT_EQ(window->bubble(), "💬 New message");
    clock.advance(4900);
    EXPECT_EQ(window->bubble(), "💬 New message");
    clock.advance(200);
    EXPECT_EQ(window->bubble(), "");
}

TEST_F(Companion, TheBubbleSaysTheMostImportantThing)
{
    showNova();
    window->receive("personPanel", panel({}, { { "greeting", "Ready!" } }));
    window->setHover(true);
    EXPECT_EQ(window->bubble(), "Ready!");
    window->receive("personPanel", panel({}, { { "busy", true } }));
    EXPECT_EQ(window->bubble(), "💻 Working…");
    window->receive("personPanel", panel({}, { { "busy", true }, { "calling", true } }));
    EXPECT_EQ(window->bubble(), "🎙️ On a call");
    window->receive("personReview", QJsonArray { "dp_nova", "r1", "write" });
    EXPECT_EQ(window->bubble(), "❗ Needs your OK");
    EXPECT_EQ(window->greeting(), "Ready!") << "a panel without a greeting keeps it";
}

TEST_F(Companion, TheReviewCardAnswersOnceAndWithdraws)
{
    showNova();
    window->receive("personPanel", panel({ message("Nova", "hi") }));
    window->open();
    window->receive("personReview", QJsonArray { "dp_nova", "r1", "Nova (dp_nova)\r\nWorking directory: /w" });
    auto *chat = window->chatView();
    ASSERT_TRUE(chat->reviewCard()->isVisible());
    chat->composer()->setPlainText("hello");
    window->sendComposer();
    EXPECT_EQ(chat->composerText(), "hello") << "nothing is sent while a review waits";
    QTest::mouseClick(chat->allowButton(), Qt::LeftButton);
    EXPECT_FALSE(chat->reviewCard()->isVisible()) << "the card goes at once";
    EXPECT_EQ(actions(), (QStringList { "open:", "chat:", "allow:r1" }));
    window->receive("personReview", QJsonArray { "dp_nova", "r2", "again" });
    EXPECT_TRUE(chat->reviewCard()->isVisible());
    window->receive("personReview", QJsonArray { "dp_nova", "", "" });
    EXPECT_FALSE(chat->reviewCard()->isVisible()) << "an empty id withdraws it";
}

TEST_F(Companion, SendingAndTheBusyPerson)
{
    showNova();
    window->open();
    auto *chat = window->chatView();
    EXPECT_FALSE(chat->composer()->isEnabled()) << "no panel yet";
    window->receive("personPanel", panel({}));
    ASSERT_TRUE(chat->composer()->isEnabled());
    chat->composer()->setPlainText("  build it  ");
    QTest::keyClick(chat->composer(), Qt::Key_Return);
    EXPECT_EQ(chat->composerText(), "");
    window->receive("personPanel",
        panel({ message("You", "build it") },
            { { "busy", true },
                { "roster",
                    QJsonArray { QJsonObject { { "id", "dp_nova" }, { "name", "Nova" } },
                        QJsonObject { { "id", "dp_milo" }, { "name", "Milo" } } } } }));
    EXPECT_EQ(chat->sendButton()->toolTip(), "Stop");
    EXPECT_FALSE(chat->callButton()->isEnabled());
    EXPECT_FALSE(chat->switcher()->isEnabled());
    EXPECT_TRUE(chat->messageList()->findChild<QWidget *>("typingRow")) << "the list ends with the typing item";
    EXPECT_EQ(window->animation().motion(), CompanionAct::Type);
    chat->composer()->setPlainText("more");
    window->sendComposer();
    EXPECT_EQ(chat->composerText(), "more") << "refused silently while busy";
    QTest::mouseClick(chat->sendButton(), Qt::LeftButton);
    EXPECT_EQ(actions(), (QStringList { "open:", "chat:", "send:build it", "stop:" }));
    window->receive("personPanel", panel({ message("You", "build it"), message("Nova", "done") }));
    EXPECT_EQ(window->animation().motion(), CompanionAct::None);
}

TEST_F(Companion, ARosterOfOneShowsNoSwitcher)
{
    showNova();
    window->open();
    window->receive("personPanel",
        panel({}, { { "roster", QJsonArray { QJsonObject { { "id", "dp_nova" }, { "name", "Nova" } } } } }));
    EXPECT_FALSE(window->chatView()->switcher()->isVisible());
}

TEST_F(Companion, TheCloseButtonFoldsTheChatKeepingTheCorner)
{
    showNova();
    window->open();
    ASSERT_EQ(window->size(), CompanionWindow::kExpanded);
    const QPoint corner = window->geometry().bottomRight();
    QCloseEvent close;
    QCoreApplication::sendEvent(window.get(), &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(window->expanded());
    EXPECT_EQ(window->size(), CompanionWindow::kCollapsed);
    EXPECT_EQ(window->geometry().bottomRight(), corner);
    EXPECT_EQ(actions(), (QStringList { "open:", "chat:", "close:" }));
}

TEST_F(Companion, OpeningNearTheTopLeftStaysOnTheScreen)
{
    showNova();
    const QRect screen = window->screen()->availableGeometry();
    window->move(screen.topLeft() + QPoint(5, 5));
    window->open();
    EXPECT_TRUE(screen.contains(window->geometry())) << "the open chat fits the screen";
}

TEST_F(Companion, NoFramesWhileHiddenOrStill)
{
    showNova();
    EXPECT_TRUE(window->figureView()->ticking()) << "the idle bob";
    window->setReducedMotion(true);
    EXPECT_FALSE(window->figureView()->ticking());
    window->setReducedMotion(false);
    window->hide();
    EXPECT_FALSE(window->figureView()->ticking());
    EXPECT_EQ(clock.pendingCount(), 0) << "no schedule while hidden";
}
} // namespace
