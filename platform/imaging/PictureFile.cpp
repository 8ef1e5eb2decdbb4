#include "platform/imaging/PictureFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <malloc.h>
#include <mutex>
#include <sys/mman.h>

#include "platform/core/Cause.h"
#include "platform/core/Error.h"
#include "platform/imaging/BmpDecoder.h"
#include "platform/imaging/FailureTexts.h"
#include "platform/imaging/JpegDecoder.h"

namespace platform {

namespace {

// Memory for large pictures. Fresh memory is the cost that grows with the
// picture: every page must be faulted in and cleared (on a virtual machine
// the host may have to supply it again), and small pages make writing a
// large picture slow through address-translation misses. So large pictures
// get huge pages where the system offers them, and the blocks of large
// pictures that are released are kept for the next ones (the next photo of
// a series), handed back to the system lazily (MADV_FREE): the kernel takes
// their pages whenever memory runs short, and until then the next picture
// reuses them without faulting. Two are kept, as a photo that stands turned
// takes two: the decoded picture and the turned one.
struct Spare {
    void* memory = nullptr;
    size_t bytes = 0;
};

class LargeBlocks {
public:
    static constexpr size_t kSpares = 2;
    static constexpr size_t kHugePage = size_t(2) << 20;
    // Below this a picture gets ordinary memory from QImage.
    static constexpr size_t kLarge = 2 * kHugePage;

    static void* Take(size_t bytes) {
        const size_t rounded = Rounded(bytes);
        void* stale[kSpares] = {};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // A spare block fits when it is not far larger than needed.
            for (Spare& s : spares_) {
                if (s.memory && s.bytes >= rounded && s.bytes <= 2 * rounded) {
                    void* p = s.memory;
                    s = {};
                    return p;
                }
            }
            // Otherwise they go before the new block is taken, so that the
            // new and the old are never held at once.
            for (size_t i = 0; i < kSpares; ++i) {
                stale[i] = spares_[i].memory;
                spares_[i] = {};
            }
        }
        for (void* p : stale) std::free(p);
        void* memory = std::aligned_alloc(kHugePage, rounded);
        if (!memory) return nullptr;
#ifdef MADV_HUGEPAGE
        madvise(memory, rounded, MADV_HUGEPAGE);
#endif
        return memory;
    }

    // Gives back a block of `bytes` (as asked of Take).
    static void Give(void* memory, size_t bytes) {
        const size_t rounded = Rounded(bytes);
#ifdef MADV_FREE
        madvise(memory, rounded, MADV_FREE);
#endif
        void* stale = memory;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // An empty place, else the place of the smallest block if this
            // one is larger.
            Spare* place = &spares_[0];
            for (Spare& s : spares_)
                if (!s.memory || (place->memory && s.bytes < place->bytes)) place = &s;
            if (!place->memory || place->bytes < rounded) {
                stale = place->memory;
                *place = {memory, rounded};
            }
        }
        std::free(stale);
    }

    // Frees the kept blocks.
    static void Release() {
        void* stale[kSpares] = {};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (size_t i = 0; i < kSpares; ++i) {
                stale[i] = spares_[i].memory;
                spares_[i] = {};
            }
        }
        for (void* p : stale) std::free(p);
    }

private:
    static size_t Rounded(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }
    static inline std::mutex mutex_;
    static inline Spare spares_[kSpares] = {};
};

// A JPEG file larger than this is refused before it is read into memory;
// the largest picture we accept compresses to far less.
constexpr qint64 kMaxJpegFileBytes = qint64(1) << 30;

// A compressed file (JPEG, RLE bitmap) larger than this is previewed on a
// worker thread; anything else is quick at any size.
constexpr qint64 kQuickPreviewBytes = qint64(2) << 20;
constexpr qint64 kQuickPreviewPixels = qint64(1) << 20;

QString KindName(PictureKind kind) {
    switch (kind) {
        case PictureKind::Bmp: return QStringLiteral("BMP");
        case PictureKind::Jpeg: return QStringLiteral("JPEG");
        case PictureKind::Png: return QStringLiteral("PNG");
        case PictureKind::Unknown: break;
    }
    return QString();
}

// The picture's size from a JPEG file's frame header, reading only the
// marker segments in front of it; an invalid size when no frame header
// comes before the first scan (the decoder then says what is wrong).
QSize ReadJpegFrameSize(QFile* file) {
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

PictureKind KindOf(const QByteArray& magic) {
    if (magic.startsWith("BM")) return PictureKind::Bmp;
    if (magic.size() >= 3 && uchar(magic[0]) == 0xFF && uchar(magic[1]) == 0xD8 && uchar(magic[2]) == 0xFF)
        return PictureKind::Jpeg;
    if (magic.startsWith("\x89PN")) return PictureKind::Png;
    return PictureKind::Unknown;
}

QImage ReadBmpFrom(QIODevice* device, const BmpDecodeOptions& options) {
    AllowLargePictureReads();
    return DecodeBmp(device, options);
}

QImage ReadJpegFrom(QFile* file, const QString& path, const JpegDecodeOptions& options) {
    AllowLargePictureReads();
    // A picture beyond the limit is refused from its frame header, before
    // the rest of the file is read.
    const QSize size = ReadJpegFrameSize(file);
    if (size.isValid() && !size.isEmpty() &&
        (!PictureSizeAllowed(size.width(), size.height()) ||
         int64_t(size.width()) * size.height() > options.maxPixels || size.width() > options.maxSide ||
         size.height() > options.maxSide))
        throw Error(PictureTooLargeText(size.width(), size.height()));
    if (file->size() > kMaxJpegFileBytes)
        throw Error(Phrase(Cause::FileTooLarge) + QStringLiteral("（%1 MB）").arg(file->size() >> 20));
    // Mapped rather than copied where the file system allows it.
    if (uchar* mapped = file->map(0, file->size())) {
        struct Unmap {
            QFile* f;
            uchar* p;
            ~Unmap() { f->unmap(p); }
        } unmap{file, mapped};
        return DecodeJpeg(mapped, static_cast<size_t>(file->size()), options);
    }
    errno = 0;
    if (!file->seek(0)) throw Error(ReadFailureText(path, errno));
    const QByteArray data = file->readAll();
    if (file->error() != QFileDevice::NoError) throw Error(ReadFailureText(path, errno));
    return DecodeJpeg(reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()),
                      options);
}

// The reduction for a preview: the largest step that still leaves at least
// the pane's size on the longer side (relative to the pane).
int PreviewStep(QSize full, int maxWidth, int maxHeight) {
    const int64_t byWidth = full.width() / std::max(maxWidth, 1);
    const int64_t byHeight = full.height() / std::max(maxHeight, 1);
    return static_cast<int>(std::clamp<int64_t>(std::max(byWidth, byHeight), 1, kMaxPictureSide));
}

}  // namespace

void AllowLargePictureReads() {
    const int neededMb = static_cast<int>(kMaxPicturePixels * 4 / (1024 * 1024)) + 16;
    if (QImageReader::allocationLimit() < neededMb) QImageReader::setAllocationLimit(neededMb);
}

QString DamagedPictureText(PictureKind kind) {
    if (kind == PictureKind::Unknown) return QStringLiteral("BMP、JPEG、PNG のどれでもないファイルです");
    return QStringLiteral("%1 ファイルではないか、壊れています").arg(KindName(kind));
}

QString TruncatedPictureText(PictureKind kind) {
    return QStringLiteral("%1 ファイルが途中で切れています").arg(KindName(kind));
}

QString UnsupportedJpegColoursText() { return QStringLiteral("この色の形式の JPEG ファイルは読めません"); }

bool IsPictureFormatFailure(const QString& message) {
    if (message == UnsupportedJpegColoursText()) return true;
    for (PictureKind kind : {PictureKind::Unknown, PictureKind::Bmp, PictureKind::Jpeg, PictureKind::Png})
        if (message == DamagedPictureText(kind) ||
            (kind != PictureKind::Unknown && message == TruncatedPictureText(kind)))
            return true;
    return false;
}

namespace {
// A count of pixels as a Japanese reader says it: 150000000 is 1億5000万.
QString JapaneseCount(int64_t n) {
    const int64_t oku = n / 100000000, man = n / 10000 % 10000, rest = n % 10000;
    QString text;
    if (oku) text += QString::number(oku) + QStringLiteral("億");
    if (man) text += QString::number(man) + QStringLiteral("万");
    if (rest || text.isEmpty()) text += QString::number(rest);
    return text;
}
}  // namespace

QString PictureTooLargeText(int64_t width, int64_t height) {
    return QStringLiteral("画像が大きすぎます（%1 × %2 画素。読み込めるのは一辺 %3 画素、合わせて %4 画素まで）")
        .arg(width)
        .arg(height)
        .arg(kMaxPictureSide)
        .arg(JapaneseCount(kMaxPicturePixels));
}

QImage NewPictureImage(int width, int height) {
    const size_t bytesPerLine = size_t(width) * 4;
    const size_t bytes = bytesPerLine * size_t(height);
    if (bytes < LargeBlocks::kLarge) return QImage(width, height, QImage::Format_RGB32);
    void* memory = LargeBlocks::Take(bytes);
    if (!memory) return {};
    struct Block {
        void* memory;
        size_t bytes;
    };
    auto* block = new Block{memory, bytes};
    QImage image(
        static_cast<uchar*>(memory), width, height, static_cast<qsizetype>(bytesPerLine), QImage::Format_RGB32,
        [](void* b) {
            auto* owned = static_cast<Block*>(b);
            LargeBlocks::Give(owned->memory, owned->bytes);
            delete owned;
        },
        block);
    if (image.isNull()) {
        LargeBlocks::Give(memory, bytes);
        delete block;
    }
    return image;
}

void ReleasePictureMemory() {
    LargeBlocks::Release();
    malloc_trim(0);
}

QString CancelledPictureText() { return QStringLiteral("画像の読み込みを取り消しました"); }

QString NoMemoryForPictureText(int64_t width, int64_t height) {
    return QStringLiteral("メモリーが足りません（%1 × %2 画素の画像）").arg(width).arg(height);
}

bool PictureSizeAllowed(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

QImage ReadBmpFile(const QString& path) {
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) throw Error(ReadFailureText(path, errno));
    return ReadBmpFrom(&file, BmpDecodeOptions{kMaxPicturePixels});
}

QImage ReadJpegFile(const QString& path) {
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) throw Error(ReadFailureText(path, errno));
    return ReadJpegFrom(&file, path, DefaultJpegOptions());
}

PictureKind ReadPictureKind(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return PictureKind::Unknown;
    return KindOf(file.peek(3));
}

QImage ReadPictureFile(const QString& path, PictureKind assumed) {
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) throw Error(ReadFailureText(path, errno));
    PictureKind kind = KindOf(file.peek(3));
    if (kind == PictureKind::Unknown) kind = assumed;
    if (kind == PictureKind::Jpeg) return ReadJpegFrom(&file, path, DefaultJpegOptions());
    if (kind == PictureKind::Png) return ReadPngFile(path);
    return ReadBmpFrom(&file, BmpDecodeOptions{kMaxPicturePixels});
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
    WriteAtomically(rgb ? image : image.convertToFormat(QImage::Format_RGB32), path, "PNG");
}

bool PreviewIsQuick(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return true;
    if (KindOf(file.peek(3)) == PictureKind::Png) {
        // A PNG is decoded whole, and a small file can hold a large plain
        // picture: its header's size decides.
        const QSize size = QImageReader(&file, "PNG").size();
        return size.isValid() && qint64(size.width()) * size.height() <= kQuickPreviewPixels;
    }
    if (file.size() <= kQuickPreviewBytes) return true;
    // Uncompressed bitmap rows are sampled, so their cost does not grow with
    // the picture; RLE and JPEG data must be decoded from the start.
    if (KindOf(file.peek(3)) != PictureKind::Bmp) return false;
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
        switch (KindOf(file.peek(3))) {
            case PictureKind::Bmp: {
                // The header decides: a picture Open would refuse is not
                // shown, and a large one is sampled, not decoded whole.
                full = ReadBmpHeader(&file).size;
                BmpDecodeOptions options{kMaxPicturePixels, PreviewStep(full, maxWidth, maxHeight), cancelled};
                image = ReadBmpFrom(&file, options);
                break;
            }
            case PictureKind::Jpeg: {
                if (file.size() > kMaxJpegFileBytes) return {};
                const QByteArray data = file.readAll();
                const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
                full = ReadJpegSize(bytes, static_cast<size_t>(data.size()));
                // Let the decoder shrink by up to 8 while staying above the pane.
                int denom = 1;
                while (denom < 8 && full.width() / (denom * 2) >= maxWidth && full.height() / (denom * 2) >= maxHeight)
                    denom *= 2;
                JpegDecodeOptions options = DefaultJpegOptions();
                options.scaleDenom = denom;
                options.cancelled = cancelled;
                image = DecodeJpeg(bytes, static_cast<size_t>(data.size()), options);
                break;
            }
            case PictureKind::Png:
                image = ReadPngFile(path);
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
