#include "platform/imaging/PngDecoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QtEndian>

#include <zlib.h>

#include "platform/core/Error.h"
#include "platform/imaging/ColourProfile.h"
#include "platform/imaging/PictureMemory.h"
#include "platform/imaging/PictureTexts.h"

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

namespace {

// Larger profiles are not a picture's; they are ignored.
constexpr qsizetype kMaxProfileBytes = qsizetype(32) << 20;

// What the chunks before the pixel data say of the colours, in the order
// the PNG format ranks them: an embedded profile first, then the sRGB mark,
// then gamma with chromaticities.
struct PngColours {
    bool hasProfile = false;
    QByteArray profile;  // iCCP, inflated; empty when it could not be
    bool srgb = false;   // sRGB
    PngGamma gamma;      // gAMA and cHRM
};

// A zlib stream inflated, at most `limit` bytes of it; empty when the
// stream is damaged or longer.
QByteArray Inflate(const QByteArray& compressed, qsizetype limit) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    QByteArray out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    z.avail_in = static_cast<uInt>(compressed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        const qsizetype had = out.size();
        if (had >= limit) break;
        const qsizetype more = std::min<qsizetype>(std::max<qsizetype>(had, 4096), limit - had);
        out.resize(had + more);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + had);
        z.avail_out = static_cast<uInt>(more);
        result = inflate(&z, Z_NO_FLUSH);
        out.resize(had + more - z.avail_out);
    }
    inflateEnd(&z);
    return result == Z_STREAM_END ? out : QByteArray();
}

// Reads the colour chunks from the device (at the start of the PNG data),
// leaving it where it was. Chunks whose check sum fails are passed over, as
// the PNG library passes over a damaged ancillary chunk.
PngColours ReadColourChunks(QIODevice* device) {
    PngColours c;
    const qint64 start = device->pos();
    qint64 at = start + kSignatureBytes;
    for (int chunks = 0; chunks < 100000; ++chunks) {
        if (!device->seek(at)) break;
        const QByteArray head = device->read(8);
        if (head.size() < 8) break;
        const quint32 length = qFromBigEndian<quint32>(head.constData());
        const QByteArray type = head.mid(4, 4);
        if (type == "IDAT" || type == "IEND" || length > 0x7FFFFFFFu) break;
        const bool colour = type == "iCCP" || type == "sRGB" || type == "gAMA" || type == "cHRM";
        if (colour && length <= kMaxProfileBytes) {
            const QByteArray data = device->read(length);
            const QByteArray crc = device->read(4);
            const bool whole = data.size() == qsizetype(length) && crc.size() == 4 &&
                               qFromBigEndian<quint32>(crc.constData()) ==
                                   crc32(crc32(0, reinterpret_cast<const Bytef*>(type.constData()), 4),
                                         reinterpret_cast<const Bytef*>(data.constData()), length);
            const auto* d = reinterpret_cast<const uchar*>(data.constData());
            if (!whole) {
            } else if (type == "iCCP") {
                // A name of 1-79 bytes, its end, the compression (0) and the
                // zlib stream.
                const qsizetype nameEnd = data.indexOf('\0');
                c.hasProfile = true;
                if (nameEnd >= 1 && nameEnd + 2 <= data.size() && data[nameEnd + 1] == 0)
                    c.profile = Inflate(data.mid(nameEnd + 2), kMaxProfileBytes);
            } else if (type == "sRGB") {
                c.srgb = true;
            } else if (type == "gAMA" && length == 4) {
                c.gamma.gamma = qFromBigEndian<quint32>(d) / 100000.0;
            } else if (type == "cHRM" && length == 32) {
                double* to[4][2] = {{&c.gamma.white[0], &c.gamma.white[1]},
                                    {&c.gamma.red[0], &c.gamma.red[1]},
                                    {&c.gamma.green[0], &c.gamma.green[1]},
                                    {&c.gamma.blue[0], &c.gamma.blue[1]}};
                for (int i = 0; i < 8; ++i) *to[i / 2][i % 2] = qFromBigEndian<quint32>(d + 4 * i) / 100000.0;
                c.gamma.hasChromaticities = true;
            }
        }
        at += qint64(12) + length;
    }
    device->seek(start);
    return c;
}

// The conversion the chunks ask for: a profile rules alone (one that cannot
// be read leaves the picture as stored); else sRGB; else gamma and
// chromaticities.
ColourConversion ColoursOf(const PngColours& c, bool grey) {
    if (c.hasProfile) return ColourConversion::FromIcc(c.profile, grey ? DecodedPixels::Grey : DecodedPixels::Rgb);
    if (c.srgb) return {};
    return ColourConversion::FromPngGamma(c.gamma);
}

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
    const int colourType = uchar(ihdr[kSignatureBytes + 8 + 9]);
    const ColourConversion colours = ColoursOf(ReadColourChunks(file), colourType == 0 || colourType == 4);
    AllowLargePictureReads();
    const qint64 start = file->pos();
    QImage image;
    // Only the 16-bit kinds need the whole file at hand.
    if (uchar(ihdr[kSignatureBytes + 8 + 8]) == 16) {
        const Transparent16 t = FindTransparent16(file->readAll());
        if (t.applies) {
            QBuffer buffer;
            buffer.setData(t.withoutChunk);
            buffer.open(QIODevice::ReadOnly);
            image = ApplyTransparent16(Decode(&buffer, size), t);
        } else if (!file->seek(start)) {
            throw Error(InvalidPng());
        }
    }
    if (image.isNull()) {
        image = Decode(file, size);
        if (!image.hasAlphaChannel()) {
            image = image.convertToFormat(QImage::Format_RGB32);
            if (image.isNull()) throw Error(NoMemoryForPictureText(size.width(), size.height()));
        } else {
            image = ComposeOnWhite(image);
        }
    }
    // The pixels are sRGB from here on; the profile Qt's reader noted must
    // not follow them into a saved file.
    image.setColorSpace(QColorSpace());
    colours.ConvertImage(&image);
    return image;
}

}  // namespace platform
