#include "platform/imaging/PictureFile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>

#include "platform/core/Cause.h"
#include "platform/core/Error.h"
#include "platform/imaging/BmpDecoder.h"
#include "platform/imaging/FailureTexts.h"
#include "platform/imaging/HeifDecoder.h"
#include "platform/imaging/JpegDecoder.h"
#include "platform/imaging/PngDecoder.h"
#include "platform/imaging/QtFormatDecoder.h"

namespace platform {

namespace {

// How many first bytes tell the kinds apart.
constexpr int kKindBytes = 16;

// A file read whole (JPEG, HEIF) larger than this is refused before it is
// read into memory; the largest picture we accept compresses to far less.
constexpr qint64 kMaxWholeFileBytes = qint64(1) << 30;

// A compressed file (JPEG, RLE bitmap) larger than this is previewed on a
// worker thread; anything else is quick at any size. Pictures decoded whole
// for a preview are quick up to this many pixels.
constexpr qint64 kQuickPreviewBytes = qint64(2) << 20;
constexpr qint64 kQuickPreviewPixels = qint64(1) << 20;

PictureKind KindOf(const QByteArray& magic) {
    const auto* m = reinterpret_cast<const unsigned char*>(magic.constData());
    if (magic.startsWith("BM")) return PictureKind::Bmp;
    if (magic.size() >= 3 && m[0] == 0xFF && m[1] == 0xD8 && m[2] == 0xFF) return PictureKind::Jpeg;
    if (magic.startsWith("\x89PN")) return PictureKind::Png;
    if (magic.startsWith("GIF87a") || magic.startsWith("GIF89a")) return PictureKind::Gif;
    if (magic.size() >= 12 && magic.startsWith("RIFF") && magic.mid(8, 4) == "WEBP") return PictureKind::Webp;
    if (magic.startsWith(QByteArray("II*\0", 4)) || magic.startsWith(QByteArray("MM\0*", 4))) return PictureKind::Tiff;
    if (LooksLikeHeif(m, static_cast<size_t>(magic.size()))) return PictureKind::Heif;
    return PictureKind::Unknown;
}

void CheckFrameSize(QSize size, const JpegDecodeOptions& options) {
    if (size.isValid() && !size.isEmpty() &&
        (!PictureSizeAllowed(size.width(), size.height()) ||
         int64_t(size.width()) * size.height() > options.maxPixels || size.width() > options.maxSide ||
         size.height() > options.maxSide))
        throw Error(PictureTooLargeText(size.width(), size.height()));
}

// The picture's size from a JPEG file's frame header, reading only the
// marker segments in front of it; an invalid size when no frame header
// comes before the first scan (the decoder then says what is wrong).
QSize ReadJpegFrameSize(QIODevice* file) {
    qint64 at = 2;  // after the start-of-image marker
    for (int segments = 0; segments < 10000; ++segments) {
        if (!file->seek(at)) return {};
        const QByteArray marker = file->read(2);
        if (marker.size() < 2 || uchar(marker[0]) != 0xFF) return {};
        const uchar code = uchar(marker[1]);
        if (code == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        if (code == 0x01 || code == 0xD8 || (code >= 0xD0 && code <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        if (code == 0xDA || code == 0xD9) return {};  // scan or end before any frame
        const QByteArray head = file->read(7);
        if (head.size() < 2) return {};
        const int length = qFromBigEndian<quint16>(head.constData());
        const bool frame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (frame) {
            if (head.size() < 7 || length < 8) return {};
            return QSize(qFromBigEndian<quint16>(head.constData() + 5), qFromBigEndian<quint16>(head.constData() + 3));
        }
        if (length < 2) return {};
        at += 2 + length;
    }
    return {};
}

// Calls `use` with the whole of an open file's bytes: mapped rather than
// copied where the file system allows it.
template <typename Use>
auto WithWholeFile(QFile* file, const QString& path, Use use) {
    if (file->size() > kMaxWholeFileBytes)
        throw Error(Phrase(Cause::FileTooLarge) + QStringLiteral("（%1 MB）").arg(file->size() >> 20));
    if (uchar* mapped = file->map(0, file->size())) {
        struct Unmap {
            QFile* f;
            uchar* p;
            ~Unmap() { f->unmap(p); }
        } unmap{file, mapped};
        return use(static_cast<const unsigned char*>(mapped), static_cast<size_t>(file->size()));
    }
    errno = 0;
    if (!file->seek(0)) throw Error(ReadFailureText(path, errno));
    const QByteArray data = file->readAll();
    if (file->error() != QFileDevice::NoError) throw Error(ReadFailureText(path, errno));
    return use(reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()));
}

// The readers that need the picture's bytes whole, by kind: JPEG, HEIF.
bool ReadWhole(PictureKind kind) { return kind == PictureKind::Jpeg || kind == PictureKind::Heif; }

QImage DecodeWhole(PictureKind kind, const unsigned char* data, size_t size) {
    AllowLargePictureReads();
    if (kind == PictureKind::Heif) return DecodeHeif(data, size, HeifDecodeOptions{kMaxPicturePixels});
    return DecodeJpeg(data, size, DefaultJpegOptions());
}

// The readers that stream from a device, by kind: BMP (also for data of no
// known kind, which it refuses), PNG, and Qt's for WebP, GIF and TIFF.
QImage DecodeStream(PictureKind kind, QIODevice* device) {
    AllowLargePictureReads();
    if (kind == PictureKind::Png) return ReadPngFrom(device);
    if (IsQtFormat(kind)) return DecodeQtFormat(device, kind, QtFormatDecodeOptions{kMaxPicturePixels});
    return DecodeBmp(device, BmpDecodeOptions{kMaxPicturePixels});
}

QImage ReadJpegFrom(QFile* file, const QString& path) {
    // A picture beyond the limit is refused from its frame header, before
    // the rest of the file is read.
    CheckFrameSize(ReadJpegFrameSize(file), DefaultJpegOptions());
    return WithWholeFile(
        file, path, [](const unsigned char* data, size_t size) { return DecodeWhole(PictureKind::Jpeg, data, size); });
}

QFile* Opened(QFile* file, const QString& path) {
    errno = 0;
    if (!file->open(QIODevice::ReadOnly)) throw Error(ReadFailureText(path, errno));
    return file;
}

// The reduction for a preview: the largest step that still leaves at least
// the pane's size on the longer side (relative to the pane).
int PreviewStep(QSize full, int maxWidth, int maxHeight) {
    const int64_t byWidth = full.width() / std::max(maxWidth, 1);
    const int64_t byHeight = full.height() / std::max(maxHeight, 1);
    return static_cast<int>(std::clamp<int64_t>(std::max(byWidth, byHeight), 1, kMaxPictureSide));
}

bool FewPixels(QSize size) { return size.isValid() && qint64(size.width()) * size.height() <= kQuickPreviewPixels; }

}  // namespace

PictureKind PictureKindOf(const QByteArray& head) { return KindOf(head.left(kKindBytes)); }

bool IsReadablePictureData(const QByteArray& head) { return PictureKindOf(head) != PictureKind::Unknown; }

PictureKind ReadPictureKind(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return PictureKind::Unknown;
    return KindOf(file.peek(kKindBytes));
}

QImage ReadBmpFile(const QString& path) {
    QFile file(path);
    return DecodeStream(PictureKind::Bmp, Opened(&file, path));
}

QImage ReadJpegFile(const QString& path) {
    QFile file(path);
    return ReadJpegFrom(Opened(&file, path), path);
}

QImage ReadPngFile(const QString& path) {
    QFile file(path);
    return DecodeStream(PictureKind::Png, Opened(&file, path));
}

QImage ReadPictureFile(const QString& path, PictureKind assumed) {
    QFile file(path);
    Opened(&file, path);
    if (file.size() == 0) throw Error(EmptyPictureText());
    PictureKind kind = KindOf(file.peek(kKindBytes));
    if (kind == PictureKind::Unknown) kind = assumed;
    if (kind == PictureKind::Unknown) throw Error(DamagedPictureText(PictureKind::Unknown));
    if (kind == PictureKind::Jpeg) return ReadJpegFrom(&file, path);
    if (ReadWhole(kind))
        return WithWholeFile(&file, path,
                             [kind](const unsigned char* data, size_t size) { return DecodeWhole(kind, data, size); });
    return DecodeStream(kind, &file);
}

QImage ReadPictureData(const QByteArray& data, const QString& nameForMessages) {
    Q_UNUSED(nameForMessages);
    if (data.isEmpty()) throw Error(EmptyPictureText());
    const PictureKind kind = KindOf(data.left(kKindBytes));
    if (kind == PictureKind::Unknown) throw Error(DamagedPictureText(PictureKind::Unknown));
    if (ReadWhole(kind))
        return DecodeWhole(kind, reinterpret_cast<const unsigned char*>(data.constData()),
                           static_cast<size_t>(data.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return DecodeStream(kind, &buffer);
}

namespace {

// Writes `image` in `format` to a temporary file beside `path` and renames it
// over `path` only once complete: a failed save leaves any file there as it was.
void WriteAtomically(const QImage& image, const QString& path, const char* format) {
    if (image.isNull()) throw Error(QStringLiteral("保存する画像がありません"));
    if (QFileInfo(path).isDir()) throw Error(WriteFailureText(path, EISDIR));
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    // Room the file needs, at most: 32-bit pixels and headers.
    const qint64 bytes = image.sizeInBytes() + 4096;
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) throw Error(WriteFailureText(path, errno, bytes));
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        // The writer says nothing of the cause; the system call that failed
        // does, once what is still buffered has met the same fault.
        errno = 0;
        file.flush();
        const int code = errno;
        file.cancelWriting();
        throw Error(WriteFailureText(path, code, bytes));
    }
    errno = 0;
    if (!file.commit()) throw Error(WriteFailureText(path, errno, bytes));
}

}  // namespace

void WriteBmpFile(const QImage& image, const QString& path) { WriteAtomically(image, path, "BMP"); }

void WriteJpegFile(const QImage& image, const QString& path) {
    const QByteArray bytes = EncodeJpeg(image, 90);
    if (QFileInfo(path).isDir()) throw Error(WriteFailureText(path, EISDIR));
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) throw Error(WriteFailureText(path, errno, bytes.size()));
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        file.flush();
        const int code = errno;
        file.cancelWriting();
        throw Error(WriteFailureText(path, code, bytes.size()));
    }
    errno = 0;
    if (!file.commit()) throw Error(WriteFailureText(path, errno, bytes.size()));
}

void WritePngFile(const QImage& image, const QString& path) {
    // RGB32 is written as 8-bit RGB without alpha, read back pixel for pixel.
    const bool rgb = image.isNull() || image.format() == QImage::Format_RGB32;
    QImage out = rgb ? image : image.convertToFormat(QImage::Format_RGB32);
    // The pixels are shown as sRGB; a profile a picture from elsewhere still
    // names would make other programs show them otherwise.
    if (out.colorSpace().isValid()) out.setColorSpace(QColorSpace());
    WriteAtomically(out, path, "PNG");
}

bool PreviewIsQuick(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return true;
    const PictureKind kind = KindOf(file.peek(kKindBytes));
    // Decoded whole, and a small file can hold a large picture: the
    // header's size decides.
    if (kind == PictureKind::Png) return FewPixels(QImageReader(&file, "PNG").size());
    if (IsQtFormat(kind)) return FewPixels(ReadQtFormatSize(&file, kind));
    if (kind == PictureKind::Heif) {
        try {
            return FewPixels(WithWholeFile(&file, path, ReadHeifSize));
        } catch (const Error&) {
            return true;  // the preview stops at the same header
        }
    }
    if (file.size() <= kQuickPreviewBytes) return true;
    // Uncompressed bitmap rows are sampled, so their cost does not grow with
    // the picture; RLE and JPEG data must be decoded from the start.
    if (kind != PictureKind::Bmp) return false;
    try {
        const uint32_t compression = ReadBmpHeader(&file).compression;
        return compression != 1 && compression != 2;  // RLE8, RLE4
    } catch (const Error&) {
        return true;  // the preview stops at the same header
    }
}

QImage ReadPreview(const QString& path, int maxWidth, int maxHeight, QSize* fullSize,
                   const std::function<bool()>& cancelled) {
    try {
        if (maxWidth < 1 || maxHeight < 1) return {};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        QImage image;
        QSize full;
        AllowLargePictureReads();
        const PictureKind kind = KindOf(file.peek(kKindBytes));
        switch (kind) {
            case PictureKind::Bmp: {
                // The header decides: a picture Open would refuse is not
                // shown, and a large one is sampled, not decoded whole.
                full = ReadBmpHeader(&file).size;
                BmpDecodeOptions options{kMaxPicturePixels, PreviewStep(full, maxWidth, maxHeight), cancelled};
                image = DecodeBmp(&file, options);
                break;
            }
            case PictureKind::Jpeg: {
                CheckFrameSize(ReadJpegFrameSize(&file), DefaultJpegOptions());
                image = WithWholeFile(&file, path, [&](const unsigned char* bytes, size_t size) {
                    full = ReadJpegSize(bytes, size);
                    // Let the decoder shrink by up to 8 while staying above
                    // the pane.
                    int denom = 1;
                    while (denom < 8 && full.width() / (denom * 2) >= maxWidth &&
                           full.height() / (denom * 2) >= maxHeight)
                        denom *= 2;
                    JpegDecodeOptions options = DefaultJpegOptions();
                    options.scaleDenom = denom;
                    options.cancelled = cancelled;
                    return DecodeJpeg(bytes, size, options);
                });
                break;
            }
            case PictureKind::Heif:
                image = WithWholeFile(&file, path, [&](const unsigned char* bytes, size_t size) {
                    return DecodeHeif(bytes, size, HeifDecodeOptions{kMaxPicturePixels, cancelled});
                });
                full = image.size();
                break;
            case PictureKind::Png:
                image = ReadPngFrom(&file);
                full = image.size();
                break;
            case PictureKind::Webp:
            case PictureKind::Gif:
            case PictureKind::Tiff:
                image = DecodeQtFormat(&file, kind, QtFormatDecodeOptions{kMaxPicturePixels, cancelled});
                full = image.size();
                break;
            case PictureKind::Unknown: return {};
        }
        // The shape comes from the picture's own size: a reduced decode
        // rounds each side up on its own.
        const QSize fit = full.scaled(QSize(maxWidth, maxHeight), Qt::KeepAspectRatio);
        if (image.width() > fit.width() || image.height() > fit.height())
            image = image.scaled(fit.boundedTo(full).expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
        if (fullSize) *fullSize = full;
        return image;
    } catch (const Error&) {
        return {};
    }
}

}  // namespace platform
