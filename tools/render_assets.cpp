// Renders the SVG sources under assets/icon to the PNG files the application loads:
//   olva-render-assets <assets/icon folder>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {
bool render(const QString &folder, const char *name, int size)
{
    QSvgRenderer renderer(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".svg"));
    if (!renderer.isValid())
        return false;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    return image.save(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: olva-render-assets <assets/icon folder>\n", stderr);
        return 2;
    }
    const auto folder = QString::fromLocal8Bit(argv[1]);
    return render(folder, "olva-mark", 256) && render(folder, "tray", 64) ? 0 : 1;
}
