#include "computer/desktop_command.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
const QString kHex = QStringLiteral("0123456789abcdef0123456789abcdef");

TEST(DesktopCommand, KindByPrefix)
{
    const struct {
        const char *what;
        QString text;
        DesktopCommandKind kind;
    } cases[] = {
        {"terminal step", R"(olva-term {"op":"list"})", DesktopCommandKind::terminalStep},
        {"assistant run", R"(olva-ai {"tool":"codex"})", DesktopCommandKind::assistantRun},
        {"browser", "olva-browser https://example.com", DesktopCommandKind::browserOpening},
        {"folder", R"(olva-file {"op":"list"})", DesktopCommandKind::folderOperation},
        {"probe", "echo OLVA_CONNECTION_" + kHex, DesktopCommandKind::connectionProbe},
        {"probe with upper-case digits", "echo OLVA_CONNECTION_" + kHex.toUpper(), DesktopCommandKind::shellCommand},
        {"probe with a line after", "echo OLVA_CONNECTION_" + kHex + "\n", DesktopCommandKind::shellCommand},
        {"probe one digit short", "echo OLVA_CONNECTION_" + kHex.chopped(1), DesktopCommandKind::shellCommand},
        {"prefix without its blank", R"(olva-term{"op":"list"})", DesktopCommandKind::shellCommand},
        {"shell prefix", "olva-shell ls", DesktopCommandKind::shellCommand},
        {"no prefix", "ls -la", DesktopCommandKind::shellCommand},
    };
    for (const auto &c : cases)
        EXPECT_EQ(desktopCommandKind(c.text), c.kind) << c.what;
}

TEST(DesktopCommand, ShellCommandsRunInMainForThirtySeconds)
{
    const struct {
        const char *what;
        QString text;
        std::optional<QString> command;
    } cases[] = {
        {"with prefix", "olva-shell ls -la", QStringLiteral("ls -la")},
        {"without prefix", "git status", QStringLiteral("git status")},
        {"longest", QString(8000, u'x'), QString(8000, u'x')},
        {"longest after the prefix", "olva-shell " + QString(8000, u'x'), QString(8000, u'x')},
        {"empty", "", std::nullopt},
        {"blank after the prefix", "olva-shell  \n", std::nullopt},
        {"too long", QString(8001, u'x'), std::nullopt},
        {"NUL", QStringLiteral("ls") + QChar(0), std::nullopt},
    };
    for (const auto &c : cases) {
        const auto parsed = parseDesktopCommand(c.text);
        if (!c.command) {
            ASSERT_FALSE(parsed.ok()) << c.what;
            EXPECT_EQ(parsed.error(), u"Command is empty or too long.") << c.what;
            continue;
        }
        ASSERT_TRUE(parsed.ok()) << c.what;
        EXPECT_EQ(parsed->kind, DesktopCommandKind::shellCommand);
        EXPECT_EQ(parsed->step.op, TerminalOp::run);
        EXPECT_EQ(parsed->step.name, u"main");
        EXPECT_EQ(parsed->step.command, *c.command) << c.what;
        EXPECT_EQ(parsed->step.wait, std::chrono::seconds(30));
    }
}

TEST(DesktopCommand, StepsAndProbesAreRead)
{
    const auto step = parseDesktopCommand(QStringLiteral(R"(olva-term {"op":"read","name":"dev","wait":2})"));
    ASSERT_TRUE(step.ok());
    EXPECT_EQ(step->step.op, TerminalOp::read);
    EXPECT_EQ(step->step.name, u"dev");
    EXPECT_EQ(step->step.wait, std::chrono::seconds(2));

    const auto refused = parseDesktopCommand(QStringLiteral(R"(olva-term {"op":"run"})"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), u"run needs a command.");

    const auto probe = parseDesktopCommand("echo OLVA_CONNECTION_" + kHex);
    ASSERT_TRUE(probe.ok());
    EXPECT_EQ(probe->echo, "OLVA_CONNECTION_" + kHex);
}
// A control character would be typed as a key: a carriage return ends the command
// early (the rest runs while the terminal looks idle), Ctrl+C or Ctrl+D act on the shell.
TEST(DesktopCommand, CommandsHoldOnlyTypableText)
{
    const struct {
        const char *what;
        QString command;
        bool typable;
    } cases[] = {
        {"plain", QStringLiteral("ls -la"), true},
        {"tab and line feed", QStringLiteral("printf 'a\tb'\necho done"), true},
        {"letters beyond ASCII", QStringLiteral("echo grüße → ok \u00a0"), true},
        {"carriage return", QStringLiteral("sleep 2\recho SECOND"), false},
        {"carriage return and line feed", QStringLiteral("echo a\r\necho b"), false},
        {"escape", QStringLiteral("echo \x1b[31mred"), false},
        {"Ctrl+C", QStringLiteral("sleep 9\x03"), false},
        {"Ctrl+D", QStringLiteral("cat\x04"), false},
        {"bell", QStringLiteral("echo \x07"), false},
        {"delete", QStringLiteral("echo a\x7f"), false},
        {"C1 control", QStringLiteral("echo \u009b31m"), false},
        {"last C1 control", QStringLiteral("echo \u009f"), false},
    };
    const auto viaStep = [](const QString &command) {
        const QJsonObject step{{"op", "run"}, {"command", command}};
        return QStringLiteral("olva-term ") + QString::fromUtf8(QJsonDocument(step).toJson(QJsonDocument::Compact));
    };
    for (const auto &c : cases) {
        for (const auto &text : {viaStep(c.command), QStringLiteral("olva-shell ") + c.command, c.command}) {
            const auto parsed = parseDesktopCommand(text);
            EXPECT_EQ(parsed.ok(), c.typable) << c.what << ": " << text.toStdString();
            if (!c.typable && !parsed.ok()) {
                EXPECT_EQ(parsed.error(),
                          u"The command contains control characters that cannot be typed into a terminal.")
                    << c.what;
            }
            if (c.typable && parsed.ok()) {
                EXPECT_EQ(parsed->step.command, c.command) << c.what;
            }
        }
    }
}
} // namespace
