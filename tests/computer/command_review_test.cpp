#include "computer/command_review.h"
#include "computer/companion_reviews.h"
#include "computer/desktop_requests.h"
#include "computer/review_presenter.h"
#include "person_terminal_world.h"

#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
const QString kDeclined = QStringLiteral("The terminal command was declined or its approval expired.");

// Shows reviews nowhere; `answer` runs on the event loop once a review is shown.
class FakePresenter final : public ReviewPresenter {
public:
    std::shared_ptr<CommandReview> shown;
    int shows = 0;
    bool sawRunning = false;
    std::function<void(CommandReview &)> answer = [](CommandReview &review) { review.decide(true); };

    void showReview(std::shared_ptr<CommandReview> review) override
    {
        shown = review;
        ++shows;
        QTimer::singleShot(0, [this, review] {
            if (answer)
                answer(*review);
        });
    }
    void reviewRunning(const CommandReview &review) override { sawRunning = sawRunning || review.running(); }
    void hideReview(const CommandReview &review) override
    {
        if (shown.get() == &review)
            shown.reset();
    }
};

class FakeCompanion final : public CompanionReviews {
public:
    std::optional<QString> person;
    QStringList calls;

    std::optional<QString> companionPersonId() const override { return person; }
    void personReview(const QString &personId, const QString &requestId, const QString &text) override
    {
        calls.append(personId + u'|' + requestId + u'|' + text);
    }
};

class CommandReviewTest : public ::testing::Test, public PersonTerminalWorld {
public:
    CommandReviewTest()
    {
        m_settings.setEnabled(true);
        m_settings.grantFolder(m_key, m_work.path());
        m_settings.setMode(kScope, kLabel, WorkerMode::manual);
        m_requests.setReviewPresenter(&m_presenter);
    }
    void request(const QString &id, const QString &command, const QString &reason = QStringLiteral("why"))
    {
        QCoro::waitFor(m_requests.runTerminal("page-1", id, kLabel, kScope, command, reason));
    }
    QString answer(const QString &id) const
    {
        return m_page.terminalAnswer(id);
    }
    bool ran() const { return QFileInfo::exists(m_work.filePath("ran.txt")); }

    FakePresenter m_presenter;
    DesktopRequests m_requests { m_page, &m_settings, m_terminals, m_live };
};

TEST(CommandReviewRecord, TheFirstDecisionWinsAndSilenceDeclines)
{
    auto review = std::make_shared<CommandReview>("Ada (1)", "ls", "", "/w");
    review->decide(true);
    review->decide(false);
    EXPECT_TRUE(QCoro::waitFor(CommandReview::approved(review, 10ms)));
    auto silent = std::make_shared<CommandReview>("Ada (1)", "ls", "", "/w");
    EXPECT_FALSE(QCoro::waitFor(CommandReview::approved(silent, 10ms)));
    silent->decide(true);
    EXPECT_EQ(silent->decision(), false) << "an answer after the expiry changes nothing";
}

TEST(CommandReviewRecord, DisplayTexts)
{
    const auto text = [](const QString &command) { return reviewText(*parseDesktopCommand(command), command); };
    EXPECT_EQ(text(R"(olva-term {"op":"run","name":"build","command":"make"})"), "Terminal \"build\"\nmake");
    EXPECT_EQ(text(R"(olva-term {"op":"stop","name":"build"})"), R"(olva-term {"op":"stop","name":"build"})");
    EXPECT_EQ(text("olva-shell ls -la"), "Terminal \"main\"\nls -la");
    EXPECT_EQ(text("ls"), "Terminal \"main\"\nls");
    EXPECT_EQ(text(R"(olva-file {"op":"remove","path":"a"})"), R"(olva-file {"op":"remove","path":"a"})");
    EXPECT_EQ(text(R"(olva-ai {"tool":"codex","prompt":" fix it "})"),
        "Codex CLI will start in this folder with full access: it can edit files and run any command on this "
        "computer as you, without asking again during the run.\n\nPrompt:\nfix it");
}

TEST_F(CommandReviewTest, EachModeReviewsWhatItPromises)
{
    const struct {
        const char *command;
        bool manual;
        bool auto_;
    } kinds[] = {
        { R"(olva-term {"op":"run","command":"true"})", true, true },
        { R"(olva-term {"op":"read"})", false, false },
        { R"(olva-term {"op":"list"})", false, false },
        { R"(olva-term {"op":"stop"})", false, false },
        { R"(olva-term {"op":"close","name":"other"})", false, false },
        { "olva-shell true", true, true },
        { "true", true, true },
        { "echo OLVA_CONNECTION_0123456789abcdef0123456789abcdef", false, false },
        { R"(olva-file {"op":"read","path":"x.txt"})", true, false },
        { R"(olva-file {"op":"list"})", true, false },
        { R"(olva-file {"op":"pwd"})", true, false },
        { R"(olva-file {"op":"write","path":"x.txt","text":"x"})", true, true },
        { R"(olva-file {"op":"mkdir","path":"d"})", true, true },
    };
    int row = 0;
    for (const auto mode : { WorkerMode::manual, WorkerMode::auto_, WorkerMode::edits }) {
        m_settings.setMode(kScope, kLabel, mode);
        for (const auto &kind : kinds) {
            const bool expected = mode == WorkerMode::manual ? kind.manual
                : mode == WorkerMode::auto_                  ? kind.auto_
                                                             : false;
            const int before = m_presenter.shows;
            const auto id = QString::number(++row);
            request(id, kind.command);
            EXPECT_EQ(m_presenter.shows - before, expected ? 1 : 0)
                << workerModeName(mode).toStdString() << ": " << kind.command;
            EXPECT_NE(answer(id), kDeclined) << kind.command;
            EXPECT_FALSE(m_presenter.shown) << "the strip goes when the request ends";
        }
    }
}

TEST_F(CommandReviewTest, AnAllowedCommandRunsOnceAndShowsItIsRunning)
{
    std::shared_ptr<CommandReview> seen;
    m_presenter.answer = [&](CommandReview &review) {
        seen = m_presenter.shown;
        EXPECT_FALSE(ran()) << "nothing runs before the answer";
        EXPECT_TRUE(m_page.replies.isEmpty()) << "no progress before the answer";
        review.decide(true);
    };
    request("r1", "olva-shell touch ran.txt && echo made", "to check the build");
    EXPECT_TRUE(ran());
    EXPECT_TRUE(answer("r1").startsWith("Exit code: 0\n")) << answer("r1").toStdString();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->worker(), kLabel);
    EXPECT_EQ(seen->text(), "Terminal \"main\"\ntouch ran.txt && echo made");
    EXPECT_EQ(seen->reason(), "to check the build");
    EXPECT_EQ(seen->directory(), m_work.path());
    EXPECT_TRUE(m_presenter.sawRunning);
    EXPECT_FALSE(m_presenter.shown);
}

TEST_F(CommandReviewTest, NothingRunsWithoutAYes)
{
    const struct {
        const char *what;
        std::function<void(CommandReviewTest &, CommandReview &)> act;
    } cases[] = {
        { "declined", [](auto &, CommandReview &r) { r.decide(false); } },
        { "expired", [](auto &, CommandReview &) {} },
        { "cancelled by the page", [](auto &t, CommandReview &) { t.m_requests.cancel("r"); } },
        { "page started", [](auto &t, CommandReview &) { t.m_requests.pageStarted(); } },
        { "switch off", [](auto &t, CommandReview &) { t.m_settings.setEnabled(false); } },
        { "folder withdrawn", [](auto &t, CommandReview &) { t.m_settings.revokeFolder(t.m_key); } },
        { "mode changed", [](auto &t, CommandReview &) { t.m_settings.setMode(kScope, kLabel, WorkerMode::auto_); } },
        { "stopped from the strip", [](auto &, CommandReview &r) { r.stop(); } },
    };
    m_requests.setReviewExpiry(50ms);
    for (const auto &c : cases) {
        m_settings.setEnabled(true);
        m_settings.grantFolder(m_key, m_work.path());
        m_settings.setMode(kScope, kLabel, WorkerMode::manual);
        m_page.replies.clear();
        m_requests.pageStarted();
        m_presenter.answer = [&](CommandReview &review) {
            c.act(*this, review);
            review.decide(true); // too late: the first answer stands
        };
        if (std::string(c.what) == "expired")
            m_presenter.answer = nullptr;
        request("r", R"(olva-term {"op":"run","command":"touch ran.txt"})");
        EXPECT_EQ(answer("r"), kDeclined) << c.what;
        EXPECT_EQ(m_page.replies.size(), 1) << c.what << ": no progress";
        EXPECT_FALSE(ran()) << c.what;
        EXPECT_FALSE(m_presenter.shown) << c.what;
    }
    EXPECT_TRUE(m_terminals.names(m_key).isEmpty());
}

TEST_F(CommandReviewTest, ASecondReviewWaitsForTheFirst)
{
    m_presenter.answer = nullptr;
    auto first = m_requests.runTerminal("page-1", "r1", kLabel, kScope, "touch ran.txt", "");
    QCoro::waitFor(QCoro::sleepFor(10ms));
    ASSERT_TRUE(m_requests.reviewPending());
    request("r2", R"(olva-file {"op":"write","path":"b.txt","text":"x"})");
    EXPECT_EQ(answer("r2"), "Another desktop change is waiting for your approval. Answer it first.");
    request("r3", R"(olva-term {"op":"list"})");
    EXPECT_TRUE(answer("r3").startsWith("Exit code: 0\n")) << "what needs no review still runs";
    m_presenter.shown->decide(true);
    QCoro::waitFor(std::move(first));
    EXPECT_TRUE(ran());
    EXPECT_FALSE(QFileInfo::exists(m_work.filePath("b.txt")));
}

TEST_F(CommandReviewTest, StoppingWhileRunningWithholdsTheOutput)
{
    m_presenter.answer = [&](CommandReview &review) {
        review.decide(true);
        QObject::connect(&m_terminals, &AgentTerminals::terminalEvent, &m_terminals,
            [review = m_presenter.shown](const QString &, const QString &, const QVariantMap &event) {
                if (event.value("event") == QStringLiteral("busy"))
                    review->stop();
            });
    };
    request("r1", "sleep 0.2; echo done");
    EXPECT_EQ(answer("r1"), "Desktop permission changed.");
}

TEST_F(CommandReviewTest, WithoutAPresenterNothingWaitsForever)
{
    m_requests.setReviewPresenter(nullptr);
    request("r1", "touch ran.txt");
    EXPECT_EQ(answer("r1"), kDeclined);
    EXPECT_FALSE(ran());
}

TEST_F(CommandReviewTest, TheCompanionShowsTheReviewOfItsOwnPerson)
{
    FakeCompanion companion;
    m_requests.setCompanionReviews(&companion);
    companion.person = QStringLiteral("other");
    request("r1", "olva-shell true");
    EXPECT_TRUE(companion.calls.isEmpty()) << "another person's request stays off the companion";
    companion.person = QStringLiteral("7f3c");
    m_presenter.answer = [&](CommandReview &) { m_requests.decideCompanionReview("7f3c", "r2", false); };
    request("r2", "touch ran.txt", "check");
    EXPECT_EQ(answer("r2"), kDeclined);
    EXPECT_FALSE(ran());
    EXPECT_EQ(companion.calls,
        QStringList({ "7f3c|r2|" + kLabel + "\r\nWorking directory: " + m_work.path()
                + "\r\n\r\ncheck\r\n\r\nTerminal \"main\"\ntouch ran.txt",
            "7f3c||" }));
}
} // namespace
