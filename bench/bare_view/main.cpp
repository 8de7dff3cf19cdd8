// olva-bench-bare-view: the least this stack can do for a start-up: one Qt WebEngine
// view in a window, in a named persistent profile like the client's, loading the URL
// given. It starts like the client (same engine flags from the environment) and does
// nothing else, so its figures are the limit the client is measured against.
//   olva-bench-bare-view URL [WIDTH HEIGHT]
#include <QApplication>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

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
    QWebEngineView view;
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
