// Build tool: draws an SVG icon at one size into a PNG through Qt's SVG image plugin,
// the way Qt draws icons. The build makes the hicolor raster icons with it, and the
// package test uses it to see that the installed scalable icon draws.
//   render_icon in.svg size out.png
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_icon in.svg size out.png\n");
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    const int size = QByteArray(argv[2]).toInt();
    if (size <= 0) {
        std::fprintf(stderr, "render_icon: the size '%s' is not a positive number\n", argv[2]);
        return 2;
    }
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "render_icon: %s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "render_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
