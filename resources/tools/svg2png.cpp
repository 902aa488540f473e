// Build tool: rasterises SVG pictures to PNG files of a fixed size.
//   svg2png SIZE OUTDIR a.svg b.svg ...   → OUTDIR/a.png, OUTDIR/b.png

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char **argv) {
    // The offscreen platform is forced before the application object exists, so the tool runs
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: svg2png SIZE OUTDIR FILE.svg...\n");
        return 2;
    }
    const int size = QString::fromLocal8Bit(argv[1]).toInt();
    const QDir out(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QSvgRenderer svg(path);
        if (!svg.isValid()) {
            std::fprintf(stderr, "svg2png: cannot read %s\n", argv[i]);
            return 1;
        }
        // The picture keeps its aspect ratio within SIZE x SIZE, e.g. a 100 x 50 drawing at SIZE
        // 48 becomes 48 x 24; a non-numeric SIZE gives 0, a null image, and the save then fails.
        const QSize target = svg.defaultSize().scaled(size, size, Qt::KeepAspectRatio);
        QImage image(target, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        // Painting must end before the save, so that all drawing is in the image.
        painter.end();
        // The output name keeps everything before the last dot, e.g. a.b.svg becomes a.b.png, and
        // an existing file of that name is overwritten.
        const QString png = out.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".png"));
        if (!image.save(png, "PNG")) {
            std::fprintf(stderr, "svg2png: cannot write %s\n", qPrintable(png));
            return 1;
        }
    }
    return 0;
}
