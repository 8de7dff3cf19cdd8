#include "idle/idle_sample.h"

#include "idle/devtools_page.h"
#include "idle/x_windows.h"
#include "startup/client_process.h"
#include "support/devplatform_server.h"
#include "support/wait_for.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <chrono>

namespace {
const QString kLoadBeacon = QStringLiteral("POST /home/loaded");
const QString kWorker = QStringLiteral("Nova Reyes (dp_nova)");

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Signs in as Ada on "/home" and opens `count` named terminals of one person the way
// the web app does, through window.olvaDesktop.shell; true once all said "opened".
QCoro::Task<bool> openTerminals(DevToolsPage &page, const QUrl &origin, int count, int timeoutMs)
{
    const auto signIn = origin.resolved(QUrl(QStringLiteral("/api/dev/sign-in?user=ada&next=/home")));
    co_await page.evaluate(QStringLiteral("location.href = '%1'").arg(signIn.toString()), 5000);
    const auto ready = QStringLiteral("document.getElementById('account')?.dataset.signedIn === 'yes'"
                                      " && typeof window.olvaDesktop?.shell === 'function'");
    bool signedIn = false;
    QDeadlineTimer deadline(timeoutMs);
    while (!signedIn && !deadline.hasExpired()) {
        const auto value = co_await page.evaluate(ready, 2000);
        signedIn = value && value->toBool();
        if (!signedIn)
            co_await QCoro::sleepFor(std::chrono::milliseconds(200));
    }
    if (!signedIn)
        co_return false;
    const auto open = QStringLiteral(R"js(new Promise((resolve, reject) => {
  const opened = new Set();
  addEventListener('olva:shell', e => {
    if (e.detail.event === 'opened') opened.add(e.detail.terminal);
    if (e.detail.event === 'error') reject(new Error(e.detail.message));
    if (opened.size === %1) resolve(opened.size);
  });
  for (let i = 1; i <= %1; ++i) window.olvaDesktop.shell('open', '%2', '24,80', 'bench-' + i);
}))js")
                          .arg(count)
                          .arg(kWorker);
    const auto opened = co_await page.evaluate(open, qMax(1, int(deadline.remainingTime())));
    co_return opened && opened->toInt() == count;
}

// Closes the main window as a window manager would; the client must stay running with
// its window hidden (olva hides to the tray).
QCoro::Task<QString> closeToHidden(const QProcess &process, const QString &home, const XWindows &windows)
{
    const auto window = windows.mainWindowOf(clientProcesses(process, home));
    if (!window)
        co_return QStringLiteral("no window of the client is on screen");
    windows.requestClose(*window);
    if (!co_await bench::waitFor([&] { return !windows.viewable(*window); }, 10000))
        co_return QStringLiteral("the window stayed on screen after closing it");
    co_await QCoro::sleepFor(std::chrono::milliseconds(500));
    if (process.state() != QProcess::Running)
        co_return QStringLiteral("closing the window ended the client");
    co_return QString();
}
} // namespace

QCoro::Task<IdleSample> measureIdle(
    const IdleClient &client, DevplatformServer &server, const XWindows &windows, IdleOptions options)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/olva-bench-idle-XXXXXX"));
    makeClientHome(home.path());
    if (client.prepareHome)
        client.prepareHome(home.path(), server.origin());
    auto launch = client.client.launch(home.path(), server.origin());
    const int port = client.terminals > 0 ? freePort() : 0;
    if (port)
        launch.environment.insert(
            QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"), QStringLiteral("127.0.0.1:%1").arg(port));
    QProcess process;
    prepareClient(process, launch, home.filePath(QStringLiteral("client.log")));

    IdleSample sample;
    bool loaded = false;
    QObject scope;
    QObject::connect(&server, &DevplatformServer::requestSeen, &scope,
        [&](const QString &line) { loaded = loaded || line == kLoadBeacon; });
    process.start();
    const auto settle = [&] { return QCoro::sleepFor(std::chrono::milliseconds(options.settleMs)); };
    const auto read = [&] { return readTreeUsage(clientProcesses(process, home.path())); };
    co_await bench::waitFor([&] { return loaded || process.state() == QProcess::NotRunning; }, options.timeoutMs);
    if (!loaded) {
        sample.failure = QStringLiteral("\"/home\" did not load");
    } else {
        co_await settle();
        sample.afterLoad = read();
        if (client.terminals > 0) {
            DevToolsPage page;
            if (!co_await page.connectTo(port, 10000)
                || !co_await openTerminals(page, server.origin(), client.terminals, options.timeoutMs)) {
                sample.failure = QStringLiteral("the terminals did not open");
            } else {
                co_await settle();
                sample.withTerminals = read();
            }
        }
    }
    if (sample.failure.isEmpty())
        sample.failure = co_await closeToHidden(process, home.path(), windows);
    if (sample.failure.isEmpty()) {
        co_await settle();
        const auto before = read();
        co_await QCoro::sleepFor(std::chrono::seconds(options.seconds));
        sample.afterIdle = read();
        sample.idle = usageBetween(before, *sample.afterIdle);
    }
    if (!sample.failure.isEmpty()) {
        QFile log(home.filePath(QStringLiteral("client.log")));
        const auto text = log.open(QIODevice::ReadOnly) ? log.readAll().right(2000) : QByteArray();
        sample.failure += QStringLiteral("; its last output:\n") + QString::fromLocal8Bit(text);
    }
    co_await stopClient(process, home.path());
    co_return sample;
}
