// olva-bench-bare-view: the least this stack can do for a start-up: one Qt WebEngine
// view in a window, in a named persistent profile like the client's, loading the URL
// given. It starts like the client (same engine flags from the environment) and does
// nothing else, so its figures are the limit the client is measured against. Closing
// its window hides it, as closing the client's window hides it to the tray.
//   olva-bench-bare-view URL [WIDTH HEIGHT]
#include <QApplication>
#include <QCloseEvent>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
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
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        qWarning("usage: olva-bench-bare-view URL [WIDTH HEIGHT]");
        return 2;
    }
    QWebEngineProfile profile(QStringLiteral("Bare"));
    HidingView view;
    auto *page = new QWebEnginePage(&profile, &view);
    view.setPage(page);
    const int width = arguments.value(2, QStringLiteral("1320")).toInt();
    const int height = arguments.value(3, QStringLiteral("860")).toInt();
    view.resize(width, height);
    view.show();
    page->load(QUrl(arguments.at(1)));
    const int code = app.exec();
    delete page;
    return code;
}
