#include "app_shell/companion_page.h"
#include "computer/computer_page.h"
#include "config/preferences_store.h"
#include "desktop/companion_window_host.h"
#include "desktop/desktop_companion.h"
#include "desktop/desktop_settings.h"
#include "support/finish_task.h"
#include "support/test_env.h"
#include "support/wait.h"
#include "window_channel/window_channel.h"

#include <QJsonArray>
#include <QPointer>

#include <gtest/gtest.h>

namespace {
// A companion window root that answers every call true and records it.
class FakeRoot final : public QObject {
public:
    explicit FakeRoot(const QString &name)
        : channel(name, WindowChannel::Side::Window)
    {
        channel.setHandler([this](const QString &method, const QJsonValue &argument) {
            received.append({ method, argument });
            return QJsonValue(true);
        });
        QCoro::connect(channel.call(QStringLiteral("ready")), this, [](const Result<QJsonValue> &) {});
    }
    WindowChannel channel;
    QList<std::pair<QString, QJsonValue>> received;
};

// The current document: owns its token and records the events it is sent.
class RecordingPage final : public ComputerPage {
public:
    std::optional<QString> currentPage() const override { return QStringLiteral("page-1"); }
    QCoro::Task<bool> ownsComputerPage(QString page) override { co_return page == u"page-1"; }
    QCoro::Task<bool> signedInAs(QString, QString) override { co_return true; }
    std::optional<QString> confirmedScope() const override { return std::nullopt; }
    QCoro::Task<> replyToComputer(QString, QString id, QJsonObject result, QString function) override
    {
        result.insert("id", id);
        replies.append({ function, result });
        co_return;
    }
    QCoro::Task<> dispatchAssistantEvent(QString name, QJsonObject detail) override
    {
        events.append({ name, detail });
        co_return;
    }
    QList<std::pair<QString, QJsonObject>> replies;
    QList<std::pair<QString, QJsonObject>> events;
};

class CompanionHost : public testing::Test {
protected:
    void SetUp() override
    {
        companion.setPage(&page);
        companion.setCalls({ [this] { ++shown; }, [this](const QString &path) { paths.append(path); }, {} });
    }

    SecondaryWindow::Factory factory()
    {
        return [this](const QString &name) {
            ++made;
            auto root = std::make_unique<FakeRoot>(name);
            last = root.get();
            return root;
        };
    }

    QStringList methods() const
    {
        QStringList out;
        for (const auto &call : last->received)
            out << call.first;
        return out;
    }

    void select(const QString &id, const QString &name, int look)
    {
        report(QJsonObject { { "id", id }, { "name", name }, { "appearance", look } });
    }

    // The page's "person-companion" message with a selection.
    void report(const QJsonObject &selection)
    {
        // Built before the await: GCC 12 mishandles a braced temporary inside co_await.
        const PersonCompanionMessage message { "page-1", "c1", "S", selection };
        QCoro::waitFor(page.updateCompanion(message));
    }

    TempHome home;
    PreferencesStore store { home.preferencesPath() };
    DesktopSettings settings { store };
    int made = 0;
    QPointer<FakeRoot> last;
    DesktopCompanion companion { settings, factory() };
    RecordingPage computer;
    CompanionPage page { computer, companion, nullptr, [this](const QString &path) { paths.append(path); } };
    int shown = 0;
    QStringList paths;
};

TEST_F(CompanionHost, HidingBeforeAnyWindowCreatesNone)
{
    EXPECT_TRUE(finish(companion.setFloatingPet(false)));
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(finish(companion.syncCompanion("S")));
    EXPECT_EQ(made, 0) << "nothing stored: nothing to show";
}

TEST_F(CompanionHost, AChoiceIsRememberedAndComesBackWithItsWorkspace)
{
    finish(companion.syncCompanion("S"));
    select("dp_nova", "Nova", 3);
    ASSERT_EQ(computer.replies.size(), 1);
    EXPECT_EQ(computer.replies[0].first, "receivePersonCompanion");
    EXPECT_EQ(computer.replies[0].second, (QJsonObject { { "id", "c1" }, { "ok", true }, { "worker", "dp_nova" } }));
    EXPECT_EQ(settings.companion(), (QStringList { "S", "dp_nova", "Nova", "3" }));
    EXPECT_TRUE(settings.floatingPet());
    EXPECT_EQ(computer.events.last().first, "olva:companion-changed");
    EXPECT_EQ(computer.events.last().second, (QJsonObject { { "scope", "S" }, { "worker", "dp_nova" } }));

    EXPECT_TRUE(finish(companion.syncCompanion(""))) << "a page load";
    EXPECT_FALSE(companion.currentCompanion());
    EXPECT_EQ(methods().last(), "floatingPet");
    EXPECT_TRUE(finish(companion.syncCompanion("S")));
    EXPECT_EQ(companion.shownPerson(), "dp_nova");
    EXPECT_EQ(last->received.last().second, (QJsonArray { "dp_nova", "Nova", 3 }));
    EXPECT_EQ(made, 1);
}

TEST_F(CompanionHost, ChoosingNobodyForgetsTheChoice)
{
    finish(companion.syncCompanion("S"));
    select("dp_nova", "Nova", 3);
    select("", "ignored", 0);
    EXPECT_FALSE(settings.companion());
    EXPECT_FALSE(settings.floatingPet());
    EXPECT_EQ(last->received.last().second, (QJsonArray { "", "", 0 }));
}

TEST_F(CompanionHost, ABadSelectionAnswersFalseAndChangesNothing)
{
    finish(companion.syncCompanion("S"));
    const QString longName(101, u'n');
    for (const auto &selection : { QJsonObject { { "id", "dp_nova" }, { "name", "Nova" }, { "appearance", 44 } },
             QJsonObject { { "id", "dp_nova" }, { "name", longName }, { "appearance", 3 } },
             QJsonObject { { "id", "dp_nova" }, { "name", "Nova" }, { "appearance", 2.5 } },
             QJsonObject { { "id", 7 }, { "name", "Nova" }, { "appearance", 3 } } }) {
        computer.replies.clear();
        report(selection);
        ASSERT_EQ(computer.replies.size(), 1);
        EXPECT_EQ(computer.replies[0].second.value("ok"), QJsonValue(false));
        EXPECT_EQ(computer.replies[0].second.value("worker"), QJsonValue(QJsonValue::Null));
    }
    EXPECT_FALSE(settings.companion());
    EXPECT_EQ(made, 0);
}

TEST_F(CompanionHost, ActionsReachThePageOnlyForThePersonShown)
{
    finish(companion.syncCompanion("S"));
    select("dp_nova", "Nova", 3);
    computer.events.clear();
    page.personAction("S", "dp_milo", "send", "hi");
    page.personAction("T", "dp_nova", "send", "hi");
    EXPECT_TRUE(computer.events.isEmpty());
    page.personAction("S", "dp_nova", "send", "hi");
    page.personAction("S", "dp_nova", "select", "dp_milo");
    page.personAction("S", "dp_nova", "dance", "");
    ASSERT_EQ(computer.events.size(), 2);
    EXPECT_EQ(computer.events[0].second,
        (QJsonObject { { "scope", "S" }, { "worker", "dp_nova" }, { "action", "send" }, { "text", "hi" } }));
    EXPECT_EQ(
        computer.events[1].second, (QJsonObject { { "scope", "S" }, { "worker", "dp_milo" }, { "action", "select" } }));
    page.personAction("S", "dp_nova", "team", "");
    EXPECT_EQ(paths.last(), "/workers/team?person=dp_nova");
}

TEST_F(CompanionHost, TheToggleOpensThePeoplePageWithoutAChoice)
{
    finish(companion.syncCompanion("S"));
    QCoro::waitFor(companion.toggleCompanionVisibility());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(paths, QStringList { "/workers/desktop-peoples" });
    select("dp_nova", "Nova", 3);
    QCoro::waitFor(companion.toggleCompanionVisibility());
    EXPECT_EQ(last->received.last(), (std::pair<QString, QJsonValue> { "togglePersonVisibility", "dp_nova" }));
}

TEST(CompanionPanel, ThePacketBecomesTheCompanionsPanel)
{
    QJsonArray lines;
    for (int i = 0; i < 150; ++i)
        lines.append(QJsonObject { { "who", i % 2 ? "You" : "Nova" }, { "text", QString::number(i) } });
    lines.append("not a line");
    lines.append(QJsonObject { { "who", QString(120, u'w') }, { "text", QString(5000, u't') } });
    const QJsonObject packet { { "worker", "dp_nova" }, { "lines", lines }, { "error", "" },
        { "status", QString(500, u's') }, { "busy", true }, { "calling", "yes" },
        { "roster",
            QJsonArray { QJsonObject { { "id", "dp_nova" }, { "name", "Nova" }, { "appearance", 12 },
                             { "greeting", QString(60, u'g') } },
                QJsonObject { { "id", "dp_milo" }, { "name", QString(130, u'm') }, { "appearance", 50 } },
                QJsonObject { { "id", 5 }, { "name", "nobody" } }, "junk" } } };
    const auto panel = CompanionPage::panelFor(packet, "dp_nova");
    const auto messages = panel.value("messages").toArray();
    ASSERT_EQ(messages.size(), 100);
    EXPECT_EQ(messages.first().toObject().value("text"), "51") << "the last 100, oldest first";
    EXPECT_EQ(messages.last().toObject().value("who").toString().size(), 100);
    EXPECT_EQ(messages.last().toObject().value("text").toString().size(), 4000);
    EXPECT_EQ(panel.value("appearance"), 12);
    EXPECT_EQ(panel.value("greeting").toString(), QString(48, u'g'));
    EXPECT_EQ(panel.value("status").toString().size(), 400);
    EXPECT_EQ(panel.value("busy"), true);
    EXPECT_EQ(panel.value("calling"), false) << "only exactly true counts";
    const auto roster = panel.value("roster").toArray();
    ASSERT_EQ(roster.size(), 2);
    EXPECT_EQ(roster[1].toObject().value("name").toString().size(), 100);
    EXPECT_FALSE(roster[1].toObject().contains("appearance")) << "50 is no look";
    EXPECT_EQ(
        CompanionPage::panelFor(QJsonObject { { "error", "Offline" }, { "status", "idle" } }, "x").value("status"),
        "Offline");
}
} // namespace
