// Build tool: a program's menu icon at the hicolor theme sizes.
//   make_icons <icon.svg> <output folder> <icon name> <size>[=<picture>]...
// writes <output folder>/<size>x<size>/apps/<icon name>.png for each size.
// A size given with a picture takes that picture, drawn pixel by pixel for
// exactly that size; every other size is rendered from the SVG at that size.
// Nothing is ever scaled from a smaller picture.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

QImage Render(QSvgRenderer& svg, int size) {
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, size, size));
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s icon.svg outdir name size[=picture]...\n", argv[0]);
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "%s: cannot read the SVG icon %s\n", argv[0], argv[1]);
        return 1;
    }
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const int eq = arg.indexOf(QLatin1Char('='));
        const int size = arg.left(eq).toInt();
        if (size < 1) {
            std::fprintf(stderr, "%s: bad size %s\n", argv[0], argv[i]);
            return 2;
        }
        QImage icon;
        if (eq < 0) {
            icon = Render(svg, size);
        } else {
            icon = QImage(arg.mid(eq + 1));
            if (icon.size() != QSize(size, size)) {
                std::fprintf(stderr, "%s: %s is not a %d x %d picture\n", argv[0], qPrintable(arg.mid(eq + 1)), size,
                             size);
                return 1;
            }
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(dir, name);
        if (!QDir().mkpath(dir) || !icon.convertToFormat(QImage::Format_ARGB32).save(file, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file));
            return 1;
        }
    }
    return 0;
}
