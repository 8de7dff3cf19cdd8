// Saves the whole X screen (e.g. a virtual one under xvfb-run) as a PNG, to look at
// what a person would see:  olva-screenshot <out.png>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: olva-screenshot <out.png>\n", stderr);
        return 2;
    }
    const auto shot = QGuiApplication::primaryScreen()->grabWindow(0);
    return shot.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
