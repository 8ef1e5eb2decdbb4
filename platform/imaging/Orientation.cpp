#include "platform/imaging/Orientation.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/Error.h"
#include "platform/imaging/PictureMemory.h"
#include "platform/imaging/PictureTexts.h"

namespace platform {

namespace {

// A 16- or 32-bit number of the TIFF block in its byte order.
uint32_t TiffNumber(const unsigned char* p, int bytes, bool bigEndian) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = bigEndian ? (v << 8) | p[i] : v | (uint32_t(p[i]) << (8 * i));
    return v;
}

// Where the pixel (x, y) of the picture as seen comes from in the decoded
// one: sx = x * xFromX + y * xFromY + xAt, and the same for sy.
struct SourceMap {
    int xFromX, xFromY, xAt;
    int yFromX, yFromY, yAt;
};

SourceMap SourceMapFor(int orientation, int w, int h) {
    // w and h are the decoded picture's sides.
    switch (orientation) {
        case 2: return {-1, 0, w - 1, 0, 1, 0};       // mirrored left to right
        case 3: return {-1, 0, w - 1, 0, -1, h - 1};  // upside down
        case 4: return {1, 0, 0, 0, -1, h - 1};       // mirrored top to bottom
        case 5: return {0, 1, 0, 1, 0, 0};            // mirrored along the main diagonal
        case 6: return {0, 1, 0, -1, 0, h - 1};       // to be turned a quarter clockwise
        case 7: return {0, -1, w - 1, -1, 0, h - 1};  // mirrored along the other diagonal
        case 8: return {0, -1, w - 1, 1, 0, 0};       // to be turned a quarter anticlockwise
        default: return {1, 0, 0, 0, 1, 0};
    }
}

}  // namespace

int ExifOrientation(const unsigned char* tiff, size_t size) {
    if (size < 8) return 1;
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big && !(tiff[0] == 'I' && tiff[1] == 'I')) return 1;
    if (TiffNumber(tiff + 2, 2, big) != 42) return 1;
    const uint32_t directory = TiffNumber(tiff + 4, 4, big);
    if (directory < 8 || directory > size - 2) return 1;
    const uint32_t entries = TiffNumber(tiff + directory, 2, big);
    for (uint32_t i = 0; i < entries; ++i) {
        const size_t at = directory + 2 + size_t(i) * 12;
        if (at + 12 > size) return 1;
        if (TiffNumber(tiff + at, 2, big) != 0x0112) continue;
        const uint32_t type = TiffNumber(tiff + at + 2, 2, big);
        const uint32_t count = TiffNumber(tiff + at + 4, 4, big);
        if (type != 3 || count != 1) return 1;
        const uint32_t value = TiffNumber(tiff + at + 8, 2, big);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

QImage Oriented(const QImage& decoded, int orientation) {
    if (orientation < 2 || orientation > 8 || decoded.isNull()) return decoded;
    const int w = decoded.width(), h = decoded.height();
    const bool swap = OrientationSwapsSides(orientation);
    QImage out = NewPictureImage(swap ? h : w, swap ? w : h);
    if (out.isNull()) throw Error(NoMemoryForPictureText(swap ? h : w, swap ? w : h));
    const SourceMap m = SourceMapFor(orientation, w, h);
    const auto* src = reinterpret_cast<const uint32_t*>(decoded.constBits());
    const qsizetype stride = decoded.bytesPerLine() / 4;
    // Pixels step along the source by this many for each step right in the
    // picture as seen.
    const qsizetype step = m.xFromX + m.yFromX * stride;
    // Square tiles, so that both the rows read and the rows written stay in
    // the cache when the picture is turned.
    constexpr int kTile = 64;
    for (int ty = 0; ty < out.height(); ty += kTile) {
        const int yEnd = std::min(out.height(), ty + kTile);
        for (int tx = 0; tx < out.width(); tx += kTile) {
            const int xEnd = std::min(out.width(), tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
                const int sx = tx * m.xFromX + y * m.xFromY + m.xAt;
                const int sy = tx * m.yFromX + y * m.yFromY + m.yAt;
                const uint32_t* from = src + qsizetype(sy) * stride + sx;
                for (int x = tx; x < xEnd; ++x, from += step) row[x] = *from;
            }
        }
    }
    return out;
}

}  // namespace platform
