#include "app_shell/web_host_fixture.h"
#include "computer/computer_settings.h"
#include "stand_in_tools.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

namespace {
const QString kWorker = QStringLiteral("Nova (dp_nova)");

// The web app briefs a digital person's assistant and opens its browser through the
// real web host, with stand-ins for the tools.
class AssistantPage : public WebHostFixture {
protected:
    void SetUp() override
    {
        m_tools.add("claude", R"(cat > /dev/null
echo made > made-by-claude.txt
echo '{"type":"assistant","message":{"content":[{"type":"tool_use","name":"Write","input":{"file_path":"made-by-claude.txt"}}]}}'
echo '{"type":"result","result":"Wrote the file.","is_error":false}'
)");
        m_tools.recorder("chromium");
        WebHostFixture::SetUp();
        ASSERT_TRUE(signInAdaOnHome());
        ASSERT_TRUE(waitForScript("window.olvaDesktop?.isApp === true"));
        const auto origin = shell->config().webOriginText();
        const auto scope = QCryptographicHash::hash(
            QStringLiteral(R"(["%1","1","org_dev"])").arg(origin).toUtf8(), QCryptographicHash::Sha256)
                               .toHex();
        auto *settings = shell->computerSettings();
        settings->setEnabled(true);
        settings->grantFolder(ComputerSettings::personKey(QString::fromLatin1(scope), "dp_nova"), m_folder.path());
        eval("window.__terminal = []; addEventListener('olva:terminal', e => __terminal.push(e.detail));");
    }

    // The page's one answer to request `id`, once it came.
    QString answer(const QString &id, const QString &command)
    {
        const auto json = [](const QString &text) {
            return QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact))
                .mid(1)
                .chopped(1);
        };
        eval(QStringLiteral("window.olvaDesktop.requestTerminal(%1, %2, %3, 'why')")
                 .arg(json(id), json(kWorker), json(command)));
        const auto found = QStringLiteral("__terminal.find(d => d.id === %1)").arg(json(id));
        if (!waitForScript(found + " !== undefined", 30000))
            return "no answer";
        return eval(QStringLiteral("(d => d.content ?? d.error)(%1)").arg(found)).toString();
    }

    ScopedEnv m_loginShell { "SHELL", "/bin/sh" };
    StandInTools m_tools;
    QTemporaryDir m_folder;
};

TEST_F(AssistantPage, APersonBriefsItsAssistantAndOpensItsBrowser)
{
    EXPECT_EQ(answer("a1", R"(olva-ai {"tool":"claude-code","prompt":"Write a file."})").toStdString(),
        "Exit code: 0\nClaude Code answered:\nWrote the file.");
    EXPECT_TRUE(QFile::exists(m_folder.filePath("made-by-claude.txt")));
    EXPECT_EQ(answer("a2", R"(olva-ai {"tool":"codex","prompt":"x"})").toStdString(),
        "Codex CLI is not installed on this computer.");

    EXPECT_EQ(answer("b1", "olva-browser https://ada@example.com").toStdString(),
        "Enter an HTTP or HTTPS website address without credentials.");
    if (QFileInfo::exists("/opt/google/chrome/google-chrome") || QFileInfo::exists("/usr/bin/google-chrome"))
        return;
    EXPECT_EQ(answer("b2", "olva-browser https://example.com/docs").toStdString(),
        "Opened https://example.com/docs in the browser for Nova (dp_nova).");
    ASSERT_TRUE(waitUntil([&] { return !m_tools.recorded("chromium").isEmpty(); }));
    EXPECT_EQ(m_tools.recorded("chromium").last(), "https://example.com/docs");
}
} // namespace
