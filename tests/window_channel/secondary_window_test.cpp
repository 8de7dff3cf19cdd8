#include "support/finish_task.h"
#include "support/wait.h"
#include "window_channel/secondary_window.h"

#include <QJsonObject>
#include <QPointer>

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace std::chrono_literals;

// A stand-in window root: opens its end of the channel and, when told to, says "ready".
class FakeRoot final : public QObject {
public:
    FakeRoot(const QString &name, bool saysReady)
        : channel(name, WindowChannel::Side::Window)
    {
        channel.setHandler([this](const QString &method, const QJsonValue &) {
            received << method;
            return QJsonValue(true);
        });
        if (saysReady)
            QCoro::connect(channel.call(QStringLiteral("ready")), this, [](const Result<QJsonValue> &) {});
    }
    WindowChannel channel;
    QStringList received;
};

struct Windows final {
    bool saysReady = true;
    int made = 0;
    QPointer<FakeRoot> last;
    SecondaryWindow::Factory factory()
    {
        return [this](const QString &name) {
            ++made;
            auto root = std::make_unique<FakeRoot>(name, saysReady);
            last = root.get();
            return root;
        };
    }
};

} // namespace

TEST(SecondaryWindow, CreatesTheWindowOnceAndCallsReachIt)
{
    Windows windows;
    SecondaryWindow host(QStringLiteral("test/once"), windows.factory());

    auto first = host.call(QStringLiteral("visible"), true);
    auto second = host.call(QStringLiteral("state"), QJsonObject {});
    EXPECT_TRUE(finish(std::move(first)).ok());
    EXPECT_TRUE(finish(std::move(second)).ok());

    EXPECT_EQ(windows.made, 1);
    ASSERT_TRUE(windows.last);
    EXPECT_EQ(windows.last->received, (QStringList { QStringLiteral("visible"), QStringLiteral("state") }));
}

TEST(SecondaryWindow, AWindowThatNeverSaysReadyIsDestroyedAndTheNextCallTriesANewOne)
{
    Windows windows;
    windows.saysReady = false;
    SecondaryWindow host(QStringLiteral("test/silent"), windows.factory());
    host.setReadyWait(50ms);

    EXPECT_FALSE(finish(host.create()).ok());
    EXPECT_FALSE(windows.last) << "the silent window was left behind";
    EXPECT_EQ(host.window(), nullptr);

    windows.saysReady = true;
    EXPECT_TRUE(finish(host.create()).ok());
    EXPECT_EQ(windows.made, 2);
    EXPECT_TRUE(host.isCreated());
}

TEST(SecondaryWindow, ALaterReadyIsReportedAgainAndOtherCallsGoToTheHandler)
{
    Windows windows;
    SecondaryWindow host(QStringLiteral("test/again"), windows.factory());
    int readies = 0;
    QObject::connect(&host, &SecondaryWindow::ready, [&] { ++readies; });
    QStringList actions;
    host.setHandler([&](const QString &method, const QJsonValue &) {
        actions << method;
        return QJsonValue();
    });
    ASSERT_TRUE(finish(host.create()).ok());

    finish(windows.last->channel.call(QStringLiteral("ready")));
    finish(windows.last->channel.call(QStringLiteral("action"), QJsonObject {}));

    EXPECT_EQ(readies, 2);
    EXPECT_EQ(actions, QStringList { QStringLiteral("action") });
}

TEST(SecondaryWindow, AWindowClosedByItselfIsCreatedAgainOnTheNextCall)
{
    Windows windows;
    SecondaryWindow host(QStringLiteral("test/closed"), windows.factory());
    ASSERT_TRUE(finish(host.create()).ok());

    delete windows.last.data();
    EXPECT_TRUE(finish(host.call(QStringLiteral("visible"), true)).ok());
    EXPECT_EQ(windows.made, 2);
}
