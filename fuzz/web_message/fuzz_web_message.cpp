// Page messages are the client's widest untrusted input: any text the page posts on
// the channel must parse, check and drop without a crash or an unbounded cost.
#include "app_shell/page_scripts.h"
#include "app_shell/web_message.h"
#include "policy/navigation_policy.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {
const QString token = QStringLiteral("Qm9va3NBbmRUZWFz");

const WebMessageContext &context()
{
    static const NavigationPolicy policy(QUrl(QStringLiteral("https://app.olva.ai")));
    static const WebMessageContext ctx {
        token,
        [](const QString &id) { return id.startsWith(u"scope"); },
        [](const QString &id) { return id.startsWith(u"cred"); },
        [](const QString &url) { return policy.isInApp(url); },
    };
    return ctx;
}

// Replies carry page values back into scripts; building them must hold for any value.
void replyWith(const ParsedWebMessage &message)
{
    if (const auto *terminal = std::get_if<TerminalMessage>(&message)) {
        const QJsonObject result { { QStringLiteral("reason"), terminal->reason } };
        PageScripts::reply(QStringLiteral("https://app.olva.ai"), QStringLiteral("receiveTerminal"), terminal->page,
            terminal->id, result);
    } else if (const auto *shell = std::get_if<ShellMessage>(&message)) {
        PageScripts::pageEvent(QStringLiteral("https://app.olva.ai"), QStringLiteral("olva:shell"),
            { { QStringLiteral("text"), shell->text.value_or(QString()) } });
        // Terminal output takes the same way back, written into the reply in blocks.
        QString script;
        PageScripts::writeReply(script, QStringLiteral("https://app.olva.ai"), QStringLiteral("receiveShell"),
            shell->page, QStringLiteral("shell"), {}, u"data", { shell->text.value_or(QString()), shell->page });
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto message = parseWebMessage(text, context());
    replyWith(message);
    if (const auto *notify = std::get_if<NotifyMessage>(&message); notify && notify->clickUrl)
        NavigationPolicy::browserWebsite(*notify->clickUrl);
    return 0;
}
