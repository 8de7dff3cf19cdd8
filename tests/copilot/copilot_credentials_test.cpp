#include "build_config.h"
#include "copilot/copilot_credentials.h"

#include <gtest/gtest.h>

namespace {
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

CopilotCredentials credentials(const char *wsUrl, std::optional<QString> orgId = std::nullopt)
{
    return { s(wsUrl), s("key-1"), orgId };
}

TEST(CopilotAddresses, LiveAndRestAddresses)
{
    const struct {
        const char *name;
        const char *wsUrl;
        std::optional<QString> meeting;
        const char *live;
        const char *rest;
    } cases[] = {
        { "secure /ws", "wss://live.olva.ai/ws", s("m-1"),
            "wss://live.olva.ai/copilot/live?api_key=key-1&meeting_id=m-1&mode=coding",
            "https://live.olva.ai/device-recordings" },
        { "plain prefix with query, no meeting", "ws://gw.example:8080/eu/ws?region=eu", std::nullopt,
            "ws://gw.example:8080/eu/copilot/live?api_key=key-1&mode=coding",
            "http://gw.example:8080/eu/device-recordings?region=eu" },
        { "path without /ws", "wss://gw.example/socket", std::nullopt,
            "wss://gw.example/socket/copilot/live?api_key=key-1&mode=coding",
            "https://gw.example/socket/device-recordings" },
        { "meeting id is encoded", "wss://gw.example", s("a&b=c d"),
            "wss://gw.example/copilot/live?api_key=key-1&meeting_id=a%26b%3Dc%20d&mode=coding",
            "https://gw.example/device-recordings" },
    };
    for (const auto &c : cases) {
        const auto creds = credentials(c.wsUrl);
        EXPECT_EQ(creds.liveUri(c.meeting, s("coding")).toString(QUrl::FullyEncoded), s(c.live)) << c.name;
        EXPECT_EQ(creds.rest(s("/device-recordings")).toString(QUrl::FullyEncoded), s(c.rest)) << c.name;
    }
}

TEST(CopilotAddresses, KeyWithQuerySeparatorsArrivesWhole)
{
    CopilotCredentials creds { s("wss://gw.example/ws"), s("a+b&c=d"), std::nullopt };
    const auto url = creds.liveUri(std::nullopt, s("auto"));
    EXPECT_EQ(url.query(QUrl::FullyEncoded), s("api_key=a%2Bb%26c%3Dd&mode=auto"));
}

TEST(CopilotAddresses, Headers)
{
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    const Headers base { { "X-API-Key", "key-1" }, { "Content-Type", "application/json" } };
    EXPECT_EQ(credentials("wss://a/ws").headers(), base);
    EXPECT_EQ(credentials("wss://a/ws", s("")).headers(), base);
    const auto withOrg = base + Headers { { "X-Organization-Id", "org-9" } };
    EXPECT_EQ(credentials("wss://a/ws", s("org-9")).headers(), withOrg);
}

TEST(CopilotAddresses, OnlySecureOrLocalGatewaysGetTheKey)
{
    const struct {
        const char *wsUrl;
        bool permitted;
    } cases[] = {
        { "wss://live.olva.ai/ws", true },
        { "ws://live.olva.ai/ws", false },
        { "ws://127.0.0.1:8787/ws", bool(OLVA_DEVELOPER_BUILD) },
        { "ws://[::1]:8787/ws", bool(OLVA_DEVELOPER_BUILD) },
        { "ws://localhost:8787/ws", bool(OLVA_DEVELOPER_BUILD) },
        { "ws://127.0.0.1.evil.example/ws", false },
        { "wss:///ws", false },
        { "wsx://live.olva.ai", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(credentials(c.wsUrl).isPermitted(), c.permitted) << c.wsUrl;
}

TEST(CopilotAddresses, PathSegmentEncodesSeparators)
{
    EXPECT_EQ(pathSegment(s("../a/b?c#d")), s("..%2Fa%2Fb%3Fc%23d"));
    EXPECT_EQ(pathSegment(s("m-1")), s("m-1"));
}
} // namespace
