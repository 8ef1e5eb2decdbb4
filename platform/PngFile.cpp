// PNG files read into a 24-bit colour picture (written beside the bitmaps
// in PictureFile.cpp).
#include <QFile>
#include <QImageReader>

#include "platform/Error.h"
#include "platform/PictureFile.h"

namespace platform {

namespace {

QString InvalidPng() { return QStringLiteral("PNG image is not valid"); }

QString CannotOpen(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

// The surface holds no transparency: every pixel is put over white, as the
// picture would look on a sheet of paper. Exact integer arithmetic, so an
// opaque pixel keeps its colour and a clear one becomes pure white.
QImage ComposeOnWhite(const QImage& source) {
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    QImage out(argb.size(), QImage::Format_RGB32);
    if (out.isNull()) throw Error(QStringLiteral("Not enough memory for the picture"));
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const int a = qAlpha(in[x]);
            auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            row[x] = a == 255 ? (in[x] | 0xFF000000u) : qRgb(over(qRed(in[x])), over(qGreen(in[x])), over(qBlue(in[x])));
        }
    }
    return out;
}

}  // namespace

QImage ReadPngFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Error(CannotOpen(path, file.errorString()));
    if (!file.peek(8).startsWith("\x89PNG\r\n\x1a\n")) throw Error(InvalidPng());
    QImageReader reader(&file, "PNG");
    reader.setAutoTransform(false);
    // The size comes from the header: no pixel memory for a picture we refuse.
    const QSize size = reader.size();
    if (!size.isValid()) throw Error(InvalidPng());
    if (!PictureSizeAllowed(size.width(), size.height()))
        throw Error(QStringLiteral("PNG too large: %1 x %2").arg(size.width()).arg(size.height()));
    AllowLargePictureReads();
    QImage image;
    if (!reader.read(&image) || image.isNull() || image.size() != size) throw Error(InvalidPng());
    if (!image.hasAlphaChannel()) {
        image = image.convertToFormat(QImage::Format_RGB32);
        if (image.isNull()) throw Error(QStringLiteral("Not enough memory for the picture"));
        return image;
    }
    return ComposeOnWhite(image);
}

}  // namespace platform
