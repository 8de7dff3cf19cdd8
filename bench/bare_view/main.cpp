// olva-bench-bare-view: the least this stack can do for a start-up: one Qt WebEngine
// view in a window, in a named persistent profile like the client's, loading the URL
// given. It starts like the client (same engine flags from the environment) and does
// nothing else, so its figures are the limit the client is measured against. Closing
// its window hides it, as closing the client's window hides it to the tray. With
// OLVA_STARTUP_TRACE=1 it prints the client's start-up milestones that it shares.
//   olva-bench-bare-view URL [WIDTH HEIGHT]
#include <QApplication>
#include <QCloseEvent>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The client's trace line: "olva-startup-trace <steady clock ns> <ms since main> <milestone>".
void trace(const char *milestone)
{
    static const bool enabled = [] {
        const char *value = std::getenv("OLVA_STARTUP_TRACE");
        return value && std::strcmp(value, "1") == 0;
    }();
    if (!enabled)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    static const auto firstNs = ns;
    std::fprintf(
        stderr, "olva-startup-trace %lld %.1f %s\n", static_cast<long long>(ns), double(ns - firstNs) / 1e6, milestone);
}

class HidingView final : public QWebEngineView {
protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        hide();
    }
};
} // namespace

int main(int argc, char **argv)
{
    trace("main");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    trace("application");
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        qWarning("usage: olva-bench-bare-view URL [WIDTH HEIGHT]");
        return 2;
    }
    QWebEngineProfile profile(QStringLiteral("Bare"));
    trace("web profile");
    HidingView view;
    auto *page = new QWebEnginePage(&profile, &view);
    trace("view and page");
    view.setPage(page);
    const int width = arguments.value(2, QStringLiteral("1320")).toInt();
    const int height = arguments.value(3, QStringLiteral("860")).toInt();
    view.resize(width, height);
    view.show();
    trace("window shown");
    QObject::connect(page, &QWebEnginePage::loadStarted, page, [] { trace("load started"); });
    QObject::connect(page, &QWebEnginePage::loadFinished, page, [] { trace("first load finished"); });
    page->load(QUrl(arguments.at(1)));
    trace("load called");
    const int code = app.exec();
    delete page;
    return code;
}
