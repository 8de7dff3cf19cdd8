// What must not cross from one document to another inside the web view: frames,
// new windows and the clipboard.
#include "app_shell/page_scripts.h"
#include "app_shell/web_message_dispatcher.h"
#include "computer/computer_settings.h"
#include "web_host_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QGuiApplication>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

namespace {
const QString kFrame = QStringLiteral("document.getElementById('frame').contentWindow");

// Stands in for the desktop's handlers of other schemes ("steam:", "olva:").
class SchemeHandlers final : public QObject {
    Q_OBJECT

public:
    SchemeHandlers()
    {
        for (const auto *scheme : { "steam", "olva" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~SchemeHandlers() override
    {
        for (const auto *scheme : { "steam", "olva" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

class PageBoundaries : public WebHostFixture {
protected:
    void openFramePage(const QString &path)
    {
        ASSERT_TRUE(waitForLoad("/home"));
        shell->navigate(path);
        ASSERT_TRUE(waitForLoad("/frame"));
    }

    // Puts a link to `href` in the corner of the in-app frame and clicks it as a person
    // would: the system's handlers are only asked on a real click.
    void clickInFrame(const QString &href)
    {
        eval(QStringLiteral("(href => { const d = %1.document; d.getElementById('probe')?.remove();"
                            " const a = d.createElement('a'); a.id = 'probe'; a.href = href; a.textContent = 'go';"
                            " a.style = 'position:fixed;left:0;top:0;width:80px;height:40px;display:block;z-index:9';"
                            " d.body.append(a); })(%2)")
                 .arg(kFrame, PageScripts::jsonLiteral(href)));
        const auto frame
            = eval("(r => [r.left, r.top])(document.getElementById('frame').getBoundingClientRect())").toList();
        ASSERT_EQ(frame.size(), 2);
        const QPoint corner(frame[0].toInt() + 20, frame[1].toInt() + 20);
        QTest::mouseClick(shell->webView()->focusProxy(), Qt::LeftButton, {}, corner);
    }
};

TEST_F(PageBoundaries, AFrameNeverReachesTheSystemsSchemeHandlers)
{
    SchemeHandlers handlers;
    openFramePage("/frame");
    ASSERT_TRUE(waitForScript(kFrame + ".document.readyState === 'complete'"));
    clickInFrame("steam://run/570");
    clickInFrame("olva://auth/callback?code=framed");
    // A web address still loads inside the frame.
    clickInFrame("/workers/team?in=frame");
    ASSERT_TRUE(waitForScript(kFrame + ".location.pathname === '/workers/team'"));
    waitUntil([&] { return !handlers.opened.isEmpty(); }, 1000);
    EXPECT_TRUE(handlers.opened.isEmpty()) << handlers.opened.value(0).toString().toStdString();
    EXPECT_EQ(page()->url().path(), QStringLiteral("/frame"));
}

TEST_F(PageBoundaries, AFrameOfTheWebAppNotifiesThroughTheApp)
{
    openFramePage("/frame");
    ASSERT_TRUE(waitForScript(kFrame + ".olvaDesktop?.isApp === true"));
    eval(kFrame + ".olvaDesktop.notify('From the frame', 'bridge')");
    eval("new (" + kFrame + ".Notification)('Framed', {body: 'web notification'})");
    ASSERT_TRUE(waitUntil([&] { return host.notices.size() == 2; }));
    EXPECT_EQ(host.notices[0].title, QStringLiteral("From the frame"));
    EXPECT_EQ(host.notices[1].body, QStringLiteral("web notification"));
}

TEST_F(PageBoundaries, AFrameOfAnotherOriginGetsNothing)
{
    openFramePage("/frame?inner=second");
    // It cannot be read from here; it answers when asked.
    ASSERT_TRUE(waitForScript(kFrame + ".postMessage('what-do-you-see', '*'), window.frameReport !== null"));
    EXPECT_EQ(eval("frameReport.olvaDesktop").toString(), QStringLiteral("undefined"));
    EXPECT_FALSE(eval("frameReport.notificationShim").toBool());
}

TEST_F(PageBoundaries, AWindowWithoutARealAddressNeverReplacesTheApp)
{
    ASSERT_TRUE(waitForLoad("/home"));
    QSignalSpy urls(page(), &QWebEnginePage::urlChanged);
    eval("window.open(); window.open('about:blank'); window.open('data:text/html,<p>x</p>');"
         "window.open('javascript:void 0');");
    // A real in-app address still loads; the requests before it were decided by then.
    eval("window.open('/workers/team?from=open')");
    ASSERT_TRUE(waitForLoad("/workers/team"));
    for (const auto &signal : urls)
        EXPECT_EQ(signal.at(0).toUrl().scheme(), QStringLiteral("http"))
            << signal.at(0).toUrl().toString().toStdString();
}

TEST_F(PageBoundaries, OnlyTheWebAppsDocumentWritesTheClipboardWithoutAGesture)
{
    const QString copy = QStringLiteral(
        "(() => { const t = document.createElement('textarea'); t.value = 'planted by ' + location.href;"
        " document.body.append(t); t.select(); return document.execCommand('copy'); })()");
    ASSERT_TRUE(waitForLoad("/home"));
    EXPECT_TRUE(eval(copy).toBool());
    // The page's write reaches the system clipboard a moment later.
    EXPECT_TRUE(waitUntil([] { return QGuiApplication::clipboard()->text().startsWith(u"planted by http"); }));

    QGuiApplication::clipboard()->setText(QStringLiteral("echo safe"));
    page()->load(QUrl("data:text/html,<title>other</title><p>another page</p>"));
    ASSERT_TRUE(waitUntil([&] { return page()->url().scheme() == u"data" && !loading(); }, 10000));
    EXPECT_FALSE(eval(copy).toBool());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("echo safe"));

    shell->navigate("/home");
    ASSERT_TRUE(waitForLoad("/home"));
    EXPECT_TRUE(eval(copy).toBool());
}

// The page message kinds that reach dialogs, the computer settings, the window and the
// companion, each with what it does when the web app's document sends it.
struct FramedKind {
    const char *type;
    const char *sign; // what the client does for the top document
    QJsonObject fields;
};

// A page of another origin framed by the signed-in web app, and everything the client
// does natively counted by kind.
class FrameMessages : public PageBoundaries {
protected:
    void SetUp() override
    {
        PageBoundaries::SetUp();
        ASSERT_TRUE(signInAdaOnHome());
        openFramePage("/frame?inner=second");
        ASSERT_TRUE(waitForScript(kFrame + ".postMessage('what-do-you-see', '*'), window.frameReport !== null"));
        ASSERT_TRUE(shell->pageHost().currentPage().has_value());
        auto *computer = shell->computerSettings();
        computer->setEnabled(true);
        computer->grantFolder(ComputerSettings::personKey(scope(), QStringLiteral("dp_nova")), folder.path());
        QObject::connect(computer, &ComputerSettings::changed, computer, [this] { ++m_settingsChanges; });
        shell->dispatcher().setCompanionHandlers([this](const PersonPanelMessage &) { ++m_companionCalls; },
            [this](const PersonCompanionMessage &) { ++m_companionCalls; });
        eval("window.__replies = 0;"
             "for (const name of ['olva:system-specs', 'olva:text-file', 'olva:environment'])"
             "  addEventListener(name, () => __replies++);");
    }

    QString scope() const { return devplatformScope(shell->config().webOriginText()); }

    QList<FramedKind> kinds() const
    {
        const QJsonObject specs { { "id", "m1" } };
        const QJsonObject file { { "id", "m2" } };
        const QJsonObject environment { { "id", "m3" }, { "worker", "Nova Reyes (dp_nova)" }, { "scope", scope() },
            { "mode", "plan" } };
        const QJsonObject settings { { "workerId", "dp_nova" }, { "name", "Nova Reyes" } };
        const QJsonObject panel { { "scope", scope() }, { "packet", QJsonObject { { "people", QJsonArray() } } } };
        const QJsonObject companion { { "id", "dp_nova" }, { "scope", scope() },
            { "selection", "Nova Reyes (dp_nova)" } };
        return {
            { "system-specs", "dialog", specs },
            { "choose-text-file", "dialog", file },
            { "workspace-environment", "dialog", environment },
            { "computer-settings", "window", settings },
            { "person-panel", "companion", panel },
            { "person-companion", "companion", companion },
        };
    }

    // The message as the web app's document would send it, with its live page token.
    QString text(const FramedKind &kind) const
    {
        auto message = kind.fields;
        message.insert("type", QString::fromLatin1(kind.type));
        message.insert("page", shell->pageHost().currentPage().value_or(QString()));
        return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
    }

    QMap<QString, int> happenings()
    {
        int dialogs = 0;
        for (auto *widget : QApplication::topLevelWidgets())
            dialogs += qobject_cast<QDialog *>(widget) && widget->isVisible();
        return { { "dialog", dialogs }, { "window", host.shown }, { "notice", int(host.notices.size()) },
            { "companion", m_companionCalls }, { "settings", m_settingsChanges },
            { "reply", eval("window.__replies").toInt() } };
    }

    void closeDialogs()
    {
        for (auto *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
                dialog->reject();
        }
    }

    static std::string describe(const QMap<QString, int> &counts)
    {
        std::string text;
        for (auto it = counts.begin(); it != counts.end(); ++it)
            text += it.key().toStdString() + '=' + std::to_string(it.value()) + ' ';
        return text;
    }

    QTemporaryDir folder;
    int m_settingsChanges = 0;
    int m_companionCalls = 0;
};

// Even holding the document's own page token, a frame of another origin reaches
// nothing native by any way it can find; the same messages from the document do.
TEST_F(FrameMessages, AFrameOfAnotherOriginReachesNoNativeHandler)
{
    QJsonArray texts;
    for (const auto &kind : kinds())
        texts.append(text(kind));
    const auto before = happenings();
    eval(kFrame + ".postMessage({olvaSend: " + QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact))
        + "}, '*')");
    ASSERT_TRUE(waitForScript("window.frameTried !== null"));
    const auto tried = eval("JSON.stringify(frameTried)").toString().toStdString();
    waitUntil([&] { return happenings() != before; }, 3000);
    EXPECT_EQ(describe(happenings()), describe(before)) << "the frame tried " << tried;

    for (const auto &kind : kinds()) {
        const auto sign = QString::fromLatin1(kind.sign);
        const auto was = happenings();
        eval("OlvaNative.postMessage(" + PageScripts::jsonLiteral(text(kind)) + ")");
        EXPECT_TRUE(waitUntil([&] { return happenings().value(sign) > was.value(sign); }, 15000)) << kind.type;
        if (sign != u"dialog")
            continue;
        closeDialogs();
        EXPECT_TRUE(waitUntil([&] { return happenings().value("reply") > was.value("reply"); }, 15000)) << kind.type;
    }
}
} // namespace

#include "page_boundaries_test.moc"
