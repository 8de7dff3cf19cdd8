// What must not cross from one document to another inside the web view: frames,
// new windows and the clipboard.
#include "web_host_fixture.h"

#include "app_shell/page_scripts.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QSignalSpy>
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
        for (const auto *scheme : {"steam", "olva"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~SchemeHandlers() override
    {
        for (const auto *scheme : {"steam", "olva"})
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
        const auto frame = eval("(r => [r.left, r.top])(document.getElementById('frame').getBoundingClientRect())")
                               .toList();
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
        EXPECT_EQ(signal.at(0).toUrl().scheme(), QStringLiteral("http")) << signal.at(0).toUrl().toString().toStdString();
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
} // namespace

#include "page_boundaries_test.moc"
