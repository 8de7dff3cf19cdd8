// Renders the SVG sources under assets/icon to the PNG files the application loads:
//   olva-render-assets <assets/icon folder>
// or one SVG to the hicolor icon theme's PNG sizes, for installing:
//   olva-render-assets --hicolor <source.svg> <icon name> <output folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {
constexpr int kHicolorSizes[] = { 16, 22, 24, 32, 48, 64, 128, 256, 512 };

bool renderFile(const QString &source, int size, const QString &target)
{
    QSvgRenderer renderer(source);
    if (!renderer.isValid())
        return false;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    return image.save(target);
}

bool render(const QString &folder, const char *name, int size)
{
    const auto base = folder + u'/' + QString::fromLatin1(name);
    return renderFile(base + QStringLiteral(".svg"), size, base + QStringLiteral(".png"));
}

// <output>/<size>x<size>/apps/<name>.png for every size.
bool renderHicolor(const QString &source, const QString &name, const QString &output)
{
    for (const int size : kHicolorSizes) {
        const auto folder = QStringLiteral("%1/%2x%2/apps").arg(output).arg(size);
        if (!QDir().mkpath(folder) || !renderFile(source, size, folder + u'/' + name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "olva-render-assets: cannot render %s at %d px\n", qPrintable(source), size);
            return false;
        }
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const auto arguments = app.arguments();
    if (arguments.size() == 5 && arguments.at(1) == u"--hicolor")
        return renderHicolor(arguments.at(2), arguments.at(3), arguments.at(4)) ? 0 : 1;
    if (arguments.size() != 2) {
        std::fputs("usage: olva-render-assets <assets/icon folder>\n"
                   "       olva-render-assets --hicolor <source.svg> <icon name> <output folder>\n",
            stderr);
        return 2;
    }
    return render(arguments.at(1), "olva-mark", 256) && render(arguments.at(1), "tray", 64) ? 0 : 1;
}
