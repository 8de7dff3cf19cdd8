#include "support/finish_task.h"
#include "window_channel/window_channel.h"

#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

Result<QJsonValue> callNow(WindowChannel &from, const QString &method, const QJsonValue &argument = {})
{
    return finish(from.call(method, argument));
}

} // namespace

TEST(WindowChannel, ACallReachesTheOtherEndThroughTheEventLoopAndBringsItsAnswer)
{
    WindowChannel host(QStringLiteral("test/answer"), WindowChannel::Side::Host);
    WindowChannel window(QStringLiteral("test/answer"), WindowChannel::Side::Window);
    QStringList seen;
    window.setHandler([&](const QString &method, const QJsonValue &argument) {
        seen << method + QLatin1Char(':') + argument.toObject().value(QStringLiteral("n")).toString();
        return QJsonValue(true);
    });

    auto pending
        = host.call(QStringLiteral("personPet"), QJsonObject { { QStringLiteral("n"), QStringLiteral("ada") } });
    EXPECT_TRUE(seen.isEmpty()) << "delivered by a direct call";
    const Result<QJsonValue> reply = finish(std::move(pending));

    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply.value(), QJsonValue(true));
    EXPECT_EQ(seen, QStringList { QStringLiteral("personPet:ada") });
}

TEST(WindowChannel, CallsArriveInTheOrderTheyWereMadeInBothDirections)
{
    WindowChannel host(QStringLiteral("test/order"), WindowChannel::Side::Host);
    WindowChannel window(QStringLiteral("test/order"), WindowChannel::Side::Window);
    QStringList order;
    const auto record = [&](const QString &method, const QJsonValue &) {
        order << method;
        return QJsonValue();
    };
    host.setHandler(record);
    window.setHandler(record);

    auto first = host.call(QStringLiteral("1"));
    auto second = window.call(QStringLiteral("2"));
    auto third = host.call(QStringLiteral("3"));
    finish(std::move(first));
    finish(std::move(second));
    finish(std::move(third));

    EXPECT_EQ(order, (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));
}

TEST(WindowChannel, ACallWithNobodyListeningFailsInsteadOfWaiting)
{
    WindowChannel host(QStringLiteral("test/alone"), WindowChannel::Side::Host);
    EXPECT_FALSE(callNow(host, QStringLiteral("visible"), true).ok());

    // An end that went away after the call was made.
    auto window = std::make_unique<WindowChannel>(QStringLiteral("test/alone"), WindowChannel::Side::Window);
    window->setHandler([](const QString &, const QJsonValue &) { return QJsonValue(true); });
    auto pending = host.call(QStringLiteral("visible"), true);
    window.reset();
    EXPECT_FALSE(finish(std::move(pending)).ok());
}

TEST(WindowChannel, ChannelsOfOtherNamesNeverHearEachOther)
{
    WindowChannel overlayHost(QStringLiteral("test/copilot-overlay"), WindowChannel::Side::Host);
    WindowChannel companionWindow(QStringLiteral("test/companion-window"), WindowChannel::Side::Window);
    bool heard = false;
    companionWindow.setHandler([&](const QString &, const QJsonValue &) {
        heard = true;
        return QJsonValue(true);
    });

    EXPECT_FALSE(callNow(overlayHost, QStringLiteral("state"), QJsonObject {}).ok());
    EXPECT_FALSE(heard);
}

TEST(WindowChannel, TheNameIsTheAppIdentifierFollowedByTheSuffix)
{
    EXPECT_TRUE(
        WindowChannel::nameFor(QStringLiteral("/copilot-overlay")).endsWith(QLatin1String(".desktop/copilot-overlay")));
}
