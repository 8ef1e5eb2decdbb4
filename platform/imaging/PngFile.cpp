// PNG files read into a 24-bit colour picture (written beside the bitmaps
// in PictureFile.cpp).
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <cerrno>

#include "platform/core/Error.h"
#include "platform/imaging/FailureTexts.h"
#include "platform/imaging/PictureFile.h"

namespace platform {

namespace {

QString InvalidPng() { return DamagedPictureText(PictureKind::Png); }

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
constexpr int kSignatureBytes = 8;

// A 16-bit grey or RGB picture with a transparent colour (a tRNS chunk).
// Qt's reader leaves parts of such a picture uninitialised, so it is given
// the file without the chunk (a plain opaque picture, which it reads
// exactly) and the transparent colour is applied here, on the full 16-bit
// samples.
struct Transparent16 {
    bool applies = false;
    bool grey = false;
    quint16 key[3] = {0, 0, 0};  // grey in key[0]; else red, green, blue
    QByteArray withoutChunk;
};

Transparent16 FindTransparent16(const QByteArray& data) {
    Transparent16 t;
    if (data.size() < kSignatureBytes + 8 + 13) return t;
    const char* p = data.constData();
    const int depth = uchar(p[kSignatureBytes + 8 + 8]);
    const int colourType = uchar(p[kSignatureBytes + 8 + 9]);
    if (depth != 16 || (colourType != 0 && colourType != 2)) return t;
    qsizetype at = kSignatureBytes;
    while (at + 12 <= data.size()) {
        const quint32 length = qFromBigEndian<quint32>(p + at);
        if (length > quint32(data.size() - at - 12)) return t;  // damaged; Qt says so
        if (QByteArray::fromRawData(p + at + 4, 4) == "tRNS") {
            const qsizetype need = colourType == 0 ? 2 : 6;
            if (length < quint32(need)) return t;
            t.grey = colourType == 0;
            for (qsizetype i = 0; i < need / 2; ++i) t.key[i] = qFromBigEndian<quint16>(p + at + 8 + 2 * i);
            t.withoutChunk = data.left(at) + data.mid(at + 12 + length);
            t.applies = true;
            return t;
        }
        if (QByteArray::fromRawData(p + at + 4, 4) == "IDAT") return t;  // tRNS comes before the data
        at += 12 + length;
    }
    return t;
}

// Pixels of the transparent colour become white; the others keep their
// colour, brought to 8 bits.
QImage ApplyTransparent16(const QImage& opaque, const Transparent16& t) {
    const QImage wide = opaque.convertToFormat(QImage::Format_RGBX64);
    QImage out = NewPictureImage(wide.width(), wide.height());
    if (wide.isNull() || out.isNull()) throw Error(NoMemoryForPictureText(opaque.width(), opaque.height()));
    for (int y = 0; y < wide.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgba64*>(wide.constScanLine(y));
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < wide.width(); ++x) {
            const QRgba64 c = in[x];
            const bool clear =
                t.grey ? c.red() == t.key[0] : c.red() == t.key[0] && c.green() == t.key[1] && c.blue() == t.key[2];
            row[x] = clear ? 0xFFFFFFFFu : c.toArgb32() | 0xFF000000u;
        }
    }
    return out;
}

}  // namespace

QImage ComposeOnWhite(const QImage& source) {
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    QImage out = NewPictureImage(argb.width(), argb.height());
    if (argb.isNull() || out.isNull()) throw Error(NoMemoryForPictureText(source.width(), source.height()));
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const int a = qAlpha(in[x]);
            auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            row[x] =
                a == 255 ? (in[x] | 0xFF000000u) : qRgb(over(qRed(in[x])), over(qGreen(in[x])), over(qBlue(in[x])));
        }
    }
    return out;
}

namespace {

QImage Decode(QIODevice* device, QSize size) {
    QImageReader reader(device, "PNG");
    reader.setAutoTransform(false);
    QImage image;
    if (!reader.read(&image) || image.isNull() || image.size() != size) throw Error(InvalidPng());
    return image;
}

}  // namespace

QImage ReadPngFrom(QIODevice* file) {
    if (!file->peek(kSignatureBytes).startsWith(QByteArray(kSignature, kSignatureBytes))) throw Error(InvalidPng());
    // The size comes from the header chunk, read here: no pixel memory for
    // a picture we refuse, and a size beyond what Qt's reader reports is
    // still named.
    const QByteArray ihdr = file->peek(kSignatureBytes + 8 + 13);
    if (ihdr.size() < kSignatureBytes + 8 + 13 || ihdr.mid(kSignatureBytes + 4, 4) != "IHDR") throw Error(InvalidPng());
    const quint32 width = qFromBigEndian<quint32>(ihdr.constData() + kSignatureBytes + 8);
    const quint32 height = qFromBigEndian<quint32>(ihdr.constData() + kSignatureBytes + 12);
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) throw Error(InvalidPng());
    if (!PictureSizeAllowed(width, height)) throw Error(PictureTooLargeText(width, height));
    const QSize size{int(width), int(height)};
    AllowLargePictureReads();
    const qint64 start = file->pos();
    // Only the 16-bit kinds need the whole file at hand.
    if (uchar(ihdr[kSignatureBytes + 8 + 8]) == 16) {
        const Transparent16 t = FindTransparent16(file->readAll());
        if (t.applies) {
            QBuffer buffer;
            buffer.setData(t.withoutChunk);
            buffer.open(QIODevice::ReadOnly);
            return ApplyTransparent16(Decode(&buffer, size), t);
        }
        if (!file->seek(start)) throw Error(InvalidPng());
    }
    QImage image = Decode(file, size);
    if (!image.hasAlphaChannel()) {
        image = image.convertToFormat(QImage::Format_RGB32);
        if (image.isNull()) throw Error(NoMemoryForPictureText(size.width(), size.height()));
        return image;
    }
    return ComposeOnWhite(image);
}

QImage ReadPngFile(const QString& path) {
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) throw Error(ReadFailureText(path, errno));
    return ReadPngFrom(&file);
}

}  // namespace platform
