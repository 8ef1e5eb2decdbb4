#include "platform/imaging/PictureMemory.h"

#include <QImageReader>
#include <cstdlib>
#include <malloc.h>
#include <mutex>
#include <sys/mman.h>

#include "platform/core/Error.h"
#include "platform/imaging/PictureTexts.h"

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

}  // namespace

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

void AllowLargePictureReads() {
    const int neededMb = static_cast<int>(kMaxPicturePixels * 4 / (1024 * 1024)) + 16;
    if (QImageReader::allocationLimit() < neededMb) QImageReader::setAllocationLimit(neededMb);
}

QImage ComposeOnWhite(const QImage& source) {
    // Opaque 32-bit pixels are read as they are: their alpha is 0xFF.
    const bool as32 = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32;
    const QImage argb = as32 ? source : source.convertToFormat(QImage::Format_ARGB32);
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

}  // namespace platform
