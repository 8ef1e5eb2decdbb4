#include "platform/imaging/QtFormatDecoder.h"

#include <QColorSpace>
#include <QIODevice>
#include <QImageReader>
#include <QtEndian>

#include "platform/core/Error.h"
#include "platform/imaging/ColourProfile.h"
#include "platform/imaging/PictureMemory.h"

namespace platform {

namespace {

// Larger profiles are not a picture's; they are ignored.
constexpr quint32 kMaxProfileBytes = quint32(32) << 20;

QByteArray FormatOf(PictureKind kind) {
    switch (kind) {
        case PictureKind::Webp: return QByteArrayLiteral("webp");
        case PictureKind::Gif: return QByteArrayLiteral("gif");
        case PictureKind::Tiff: return QByteArrayLiteral("tiff");
        default: return {};
    }
}

// Reads `bytes` bytes at `at` from the device; empty when they are not all
// there.
QByteArray ReadAt(QIODevice* device, qint64 at, qint64 bytes) {
    if (at < 0 || bytes <= 0 || !device->seek(at)) return {};
    const QByteArray data = device->read(bytes);
    return data.size() == bytes ? data : QByteArray();
}

// The ICCP chunk of a WebP file: RIFF chunks after the 12-byte header, each
// a four-letter name, a little-endian size and the data padded to an even
// size; the profile comes before the picture's data.
QByteArray WebpProfile(QIODevice* device, qint64 start) {
    qint64 at = start + 12;
    for (int chunks = 0; chunks < 1000; ++chunks) {
        const QByteArray head = ReadAt(device, at, 8);
        if (head.size() < 8) return {};
        const quint32 size = qFromLittleEndian<quint32>(head.constData() + 4);
        const QByteArray name = head.left(4);
        if (name == "ICCP") return size <= kMaxProfileBytes ? ReadAt(device, at + 8, size) : QByteArray();
        if (name == "VP8 " || name == "VP8L" || name == "ANIM" || name == "ANMF") return {};
        at += 8 + qint64(size) + (size & 1);
    }
    return {};
}

// The ICC profile of a TIFF file's first directory (tag 34675, bytes).
QByteArray TiffProfile(QIODevice* device, qint64 start) {
    const QByteArray head = ReadAt(device, start, 8);
    if (head.size() < 8) return {};
    const bool big = head.startsWith("MM");
    auto u16 = [big](const char* p) { return big ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p); };
    auto u32 = [big](const char* p) { return big ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p); };
    const qint64 directory = start + u32(head.constData() + 4);
    const QByteArray countBytes = ReadAt(device, directory, 2);
    if (countBytes.size() < 2) return {};
    const int count = u16(countBytes.constData());
    const QByteArray entries = ReadAt(device, directory + 2, qint64(count) * 12);
    for (int i = 0; i < count && entries.size() == qsizetype(count) * 12; ++i) {
        const char* e = entries.constData() + i * 12;
        if (u16(e) != 34675) continue;
        const int type = u16(e + 2);
        const quint32 bytes = u32(e + 4);
        if ((type != 1 && type != 7) || bytes <= 4 || bytes > kMaxProfileBytes) return {};  // BYTE, UNDEFINED
        return ReadAt(device, start + u32(e + 8), bytes);
    }
    return {};
}

QByteArray ProfileOf(QIODevice* device, PictureKind kind, qint64 start) {
    QByteArray profile;
    if (kind == PictureKind::Webp) profile = WebpProfile(device, start);
    if (kind == PictureKind::Tiff) profile = TiffProfile(device, start);
    device->seek(start);
    return profile;
}

}  // namespace

bool IsQtFormat(PictureKind kind) { return !FormatOf(kind).isEmpty(); }

QSize ReadQtFormatSize(QIODevice* device, PictureKind kind) {
    const qint64 start = device->pos();
    QImageReader reader(device, FormatOf(kind));
    const QSize size = reader.canRead() ? reader.size() : QSize();
    device->seek(start);
    return size;
}

QImage DecodeQtFormat(QIODevice* device, PictureKind kind, const QtFormatDecodeOptions& options) {
    if (!IsQtFormat(kind)) throw Error(DamagedPictureText(kind));
    const qint64 start = device->pos();
    const QByteArray profile = ProfileOf(device, kind, start);
    AllowLargePictureReads();
    QImageReader reader(device, FormatOf(kind));
    reader.setAutoTransform(true);
    // The header decides before any pixel memory is taken; a reader that
    // cannot tell the size is not trusted with the pixels either.
    const QSize size = reader.canRead() ? reader.size() : QSize();
    if (!size.isValid() || size.isEmpty()) throw Error(DamagedPictureText(kind));
    if (!PictureSizeAllowed(size.width(), size.height()) || int64_t(size.width()) * size.height() > options.maxPixels)
        throw Error(PictureTooLargeText(size.width(), size.height()));
    if (options.cancelled && options.cancelled()) throw Error(CancelledPictureText());
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull()) throw Error(DamagedPictureText(kind));
    if (options.cancelled && options.cancelled()) throw Error(CancelledPictureText());
    // The picture as a new one of ours, over white; the profile Qt noted
    // must not follow the converted pixels into a saved file.
    const bool grey = decoded.format() == QImage::Format_Grayscale8 || decoded.format() == QImage::Format_Grayscale16;
    QImage image = ComposeOnWhite(decoded);
    decoded = QImage();
    image.setColorSpace(QColorSpace());
    ColourConversion::FromIcc(profile, grey ? DecodedPixels::Grey : DecodedPixels::Rgb).ConvertImage(&image);
    return image;
}

}  // namespace platform
