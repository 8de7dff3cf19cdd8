// A window with known text for the screen capture tests, run as a process of its own:
// the capture reads it over the accessibility bus, which a process cannot answer while
// it waits on itself. Arguments: the title, then one line of text per label; the last
// argument goes into an editor.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("olva-screen-test"));
    const auto arguments = QApplication::arguments().mid(1);
    if (arguments.size() < 2)
        return 2;
    QWidget window;
    window.setWindowTitle(arguments.first());
    auto *layout = new QVBoxLayout(&window);
    for (const auto &line : arguments.mid(1, arguments.size() - 2))
        layout->addWidget(new QLabel(line));
    auto *editor = new QPlainTextEdit(arguments.last());
    layout->addWidget(editor);
    window.resize(480, 320);
    window.show();
    std::printf("%llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);
    return app.exec();
}
