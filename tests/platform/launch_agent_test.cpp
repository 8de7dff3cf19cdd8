#include "platform/launch_agent_plist.h"
#include "platform/linux/xdg_autostart.h"

#include <QList>

#include <gtest/gtest.h>

namespace {
QByteArray expectedPlist(const char *escapedPath)
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>Label</key><string>ai.olva.desktop</string>
  <key>ProgramArguments</key><array><string>/usr/bin/open</string><string>-a</string><string>)")
        + escapedPath + R"(</string><string>--args</string><string>--background</string></array>
  <key>RunAtLoad</key><true/>
</dict>
</plist>
)";
}

TEST(LaunchAgentPlist, OpensTheBundleHiddenWithItsPathEscapedForXml)
{
    struct Case {
        const char *name;
        QString path;
        const char *written;
    };
    const Case cases[] = {
        { "plain bundle", QStringLiteral("/Applications/Olva.app"), "/Applications/Olva.app" },
        { "ampersand", QStringLiteral("/Users/a/R&D/Olva.app"), "/Users/a/R&amp;D/Olva.app" },
        { "angle brackets and quotes", QStringLiteral("/Apps/<\"x'>/Olva.app"),
            "/Apps/&lt;&quot;x&apos;&gt;/Olva.app" },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(launchAgentPlist(QStringLiteral("ai.olva.desktop"), row.path), expectedPlist(row.written));
    }
}

TEST(LaunchAgentPlist, BundleIsTheLastComponentEndingInApp)
{
    EXPECT_EQ(applicationBundlePath(QStringLiteral("/Applications/Olva.app/Contents/MacOS/Olva")),
        QStringLiteral("/Applications/Olva.app"));
    EXPECT_EQ(applicationBundlePath(QStringLiteral("/a/Outer.app/Contents/Inner.app/Contents/MacOS/x")),
        QStringLiteral("/a/Outer.app/Contents/Inner.app"));
    EXPECT_EQ(applicationBundlePath(QStringLiteral("/usr/bin/olva")), std::nullopt);
}

TEST(XdgAutostartEntry, StartsTheExecutableInTheBackgroundWithItsPathQuoted)
{
    struct Case {
        const char *name;
        QString path;
        const char *exec;
    };
    const Case cases[] = {
        { "plain path", QStringLiteral("/opt/olva/olva"), R"(Exec="/opt/olva/olva" --background)" },
        { "blank", QStringLiteral("/opt/my apps/olva"), R"(Exec="/opt/my apps/olva" --background)" },
        { "shell characters", QStringLiteral("/opt/$x`y\"/olva"), R"(Exec="/opt/\\$x\\`y\\"/olva" --background)" },
        { "percent", QStringLiteral("/opt/100%/olva"), R"(Exec="/opt/100%%/olva" --background)" },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto lines = xdgAutostartEntry(row.path).split('\n');
        EXPECT_EQ(lines.first(), "[Desktop Entry]");
        EXPECT_TRUE(lines.contains("Type=Application"));
        EXPECT_TRUE(lines.contains(row.exec)) << xdgAutostartEntry(row.path).toStdString();
    }
}
} // namespace
