#include "platform/imaging/BmpDecoder.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <bit>

#include "platform/core/Error.h"
#include "platform/imaging/ColourProfile.h"
#include "platform/imaging/PictureMemory.h"
#include "platform/imaging/PictureTexts.h"

namespace platform {

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kCoreHeaderBytes = 12;  // OS/2 version 1
constexpr int kInfoHeaderBytes = 40;
constexpr int kV5HeaderBytes = 124;
constexpr uint32_t kProfileEmbedded = 0x4D424544;  // 'MBED'
// Larger embedded profiles are not a picture's; they are ignored.
constexpr int64_t kMaxProfileBytes = int64_t(32) << 20;
constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;
constexpr QRgb kBlack = 0xFF000000u;

QString InvalidBitmap() { return DamagedPictureText(PictureKind::Bmp); }
[[noreturn]] void Invalid() { throw Error(InvalidBitmap()); }
[[noreturn]] void Cancelled() { throw Error(CancelledPictureText()); }

uint32_t U32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
int32_t I32(const QByteArray& b, int at) { return qFromLittleEndian<qint32>(b.constData() + at); }
uint16_t U16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

bool Contiguous(uint32_t mask) {
    if (mask == 0) return true;
    const uint32_t bits = mask >> std::countr_zero(mask);
    return (bits & (bits + 1)) == 0;
}

// One channel of a true-colour pixel: where it sits and how to bring it to
// 8 bits (full scale stays full scale, whatever the width).
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    std::vector<uchar> lut;  // for widths up to 16 bits

    explicit Channel(uint32_t m) : mask(m) {
        if (!m) return;
        shift = std::countr_zero(m);
        bits = std::popcount(m);
        if (bits <= 16) {
            const uint32_t top = (1u << bits) - 1;
            lut.resize(size_t(top) + 1);
            for (uint32_t v = 0; v <= top; ++v) lut[v] = Scale(v);
        }
    }
    uchar Scale(uint64_t v) const {
        const uint64_t top = (uint64_t(1) << bits) - 1;
        return uchar((v * 255 + top / 2) / top);
    }
    uchar operator()(uint32_t pixel) const {
        if (!mask) return 0;
        const uint32_t v = (pixel & mask) >> shift;
        return lut.empty() ? Scale(v) : lut[v];
    }
};

QRgb PaletteColour(const std::vector<QRgb>& palette, unsigned index) {
    return index < palette.size() ? palette[index] : kBlack;
}

// The pixels of one stored row, converted, every step-th one.
class RowConverter {
public:
    RowConverter(const BmpHeader& h, int step) : h_(h), step_(step), r_(h.masks[0]), g_(h.masks[1]), b_(h.masks[2]) {}

    void Convert(const uchar* in, QRgb* out, int outWidth) const {
        // One loop per depth: the switch stays out of the pixel loop.
        const int step = step_;
        const std::vector<QRgb>& pal = h_.palette;
        switch (h_.bpp) {
            case 1:
                for (int o = 0, x = 0; o < outWidth; ++o, x += step)
                    out[o] = PaletteColour(pal, (in[x >> 3] >> (7 - (x & 7))) & 1);
                break;
            case 4:
                for (int o = 0, x = 0; o < outWidth; ++o, x += step)
                    out[o] = PaletteColour(pal, (in[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
                break;
            case 8:
                for (int o = 0, x = 0; o < outWidth; ++o, x += step) out[o] = PaletteColour(pal, in[x]);
                break;
            case 16:
                for (int o = 0, x = 0; o < outWidth; ++o, x += step) {
                    const uint32_t v = qFromLittleEndian<quint16>(in + 2 * x);
                    out[o] = qRgb(r_(v), g_(v), b_(v));
                }
                break;
            case 24:
                for (int o = 0, x = 0; o < outWidth; ++o, x += step) {
                    const uchar* p = in + 3 * x;
                    out[o] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                }
                break;
            default:
                if (plain32_) {
                    for (int o = 0, x = 0; o < outWidth; ++o, x += step)
                        out[o] = 0xFF000000u | qFromLittleEndian<quint32>(in + 4 * x);
                    break;
                }
                for (int o = 0, x = 0; o < outWidth; ++o, x += step) {
                    const uint32_t v = qFromLittleEndian<quint32>(in + 4 * x);
                    out[o] = qRgb(r_(v), g_(v), b_(v));
                }
                break;
        }
    }

private:
    const BmpHeader& h_;
    int step_;
    Channel r_, g_, b_;
    // 8-8-8 in the low three bytes, as Format_RGB32 holds it.
    bool plain32_ = h_.bpp == 32 && h_.masks[0] == 0xFF0000 && h_.masks[1] == 0xFF00 && h_.masks[2] == 0xFF;
};

void CheckCancel(const BmpDecodeOptions& o) {
    if (o.cancelled && o.cancelled()) Cancelled();
}

QImage DecodeRows(QIODevice* device, const BmpHeader& h, const BmpDecodeOptions& o, const ColourConversion& colours,
                  QImage image) {
    const int width = h.size.width(), height = h.size.height(), step = o.step;
    const int64_t rowBytes = (int64_t(width) * h.bpp + 31) / 32 * 4;
    const int64_t usedBytes = (int64_t(width) * h.bpp + 7) / 8;
    if (device->size() < h.dataOffset + rowBytes * height) Invalid();
    const RowConverter convert(h, step);
    std::vector<uchar> row(static_cast<size_t>(usedBytes));
    // Rows in file order, so that the device only ever seeks forward.
    for (int i = 0; i < height; ++i) {
        const int y = h.topDown ? i : height - 1 - i;
        if (y % step) continue;
        CheckCancel(o);
        if (!device->seek(h.dataOffset + rowBytes * i)) Invalid();
        if (device->read(reinterpret_cast<char*>(row.data()), usedBytes) != usedBytes) Invalid();
        uchar* out = image.scanLine(y / step);
        convert.Convert(row.data(), reinterpret_cast<QRgb*>(out), image.width());
        colours.ConvertRows(out, image.bytesPerLine(), image.width(), 1);
    }
    return image;
}

// RLE data says what to draw where; pixels it leaves out (delta jumps,
// early line and picture ends) keep the colour of palette entry 0, which
// the image is filled with first.
QImage DecodeRle(QIODevice* device, const BmpHeader& h, const BmpDecodeOptions& o, QImage image) {
    if (device->size() <= h.dataOffset || !device->seek(h.dataOffset)) Invalid();
    const QByteArray data = device->readAll();
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype n = data.size();
    const bool rle4 = h.compression == kBiRle4;
    const int64_t width = h.size.width(), height = h.size.height();
    const int step = o.step;
    image.fill(h.palette.empty() ? kBlack : h.palette[0]);

    // Rows come bottom-up, or top-down when the height is negative (rare for
    // RLE files, but some programs write them and mean the picture upright).
    int64_t x = 0, y = 0;
    QRgb* line = nullptr;
    auto selectLine = [&] {
        const int64_t r = h.topDown ? y : height - 1 - y;
        line = (y < height && r % step == 0) ? reinterpret_cast<QRgb*>(image.scanLine(int(r / step))) : nullptr;
    };
    auto put = [&](unsigned index) {
        if (line && x < width && x % step == 0) line[x / step] = PaletteColour(h.palette, index);
        ++x;
    };
    selectLine();
    qsizetype i = 0;
    bool ended = false;
    while (!ended && i + 1 < n) {
        const uchar count = p[i], code = p[i + 1];
        i += 2;
        if (count) {  // a run of one index (RLE4: two, alternating)
            const int64_t todo = std::min<int64_t>(count, std::max<int64_t>(width - x, 0));
            for (int64_t k = 0; k < todo; ++k) put(rle4 ? ((k & 1) ? code & 15 : code >> 4) : code);
            x += count - todo;
        } else if (code == 0) {  // end of line
            ++y;
            x = 0;
            if (y >= height) ended = true;
            if ((y & 63) == 0) CheckCancel(o);
            selectLine();
        } else if (code == 1) {  // end of bitmap
            ended = true;
        } else if (code == 2) {  // delta
            if (i + 2 > n) break;
            x += p[i];
            y += p[i + 1];
            i += 2;
            if (y >= height) ended = true;
            selectLine();
        } else {  // `code` indexes as they are, padded to a 16-bit word
            qsizetype bytes = rle4 ? (code + 1) / 2 : code;
            if (i + bytes > n) break;
            for (int k = 0; k < code; ++k) put(rle4 ? ((k & 1) ? p[i + k / 2] & 15 : p[i + k / 2] >> 4) : p[i + k]);
            i += (bytes + 1) & ~qsizetype(1);
        }
    }
    // Cut-off data would otherwise load as a partly blank picture without a
    // word.
    if (!ended && !(y >= height || (y == height - 1 && x >= width))) Invalid();
    return image;
}

// The colour profile a version 5 header embeds, empty when there is none or
// it lies outside the file (a damaged profile is no reason to refuse the
// picture).
QByteArray EmbeddedProfile(QIODevice* device, const BmpHeader& h) {
    if (h.profileSize <= 0 || h.profileSize > kMaxProfileBytes) return {};
    const int64_t at = kFileHeaderBytes + h.profileAt;
    if (at + h.profileSize > device->size() || !device->seek(at)) return {};
    const QByteArray profile = device->read(h.profileSize);
    return profile.size() == h.profileSize ? profile : QByteArray();
}

}  // namespace

QSize ReadBmpSize(const QByteArray& head) {
    if (head.size() < kFileHeaderBytes + 4 || head[0] != 'B' || head[1] != 'M') throw Error(InvalidBitmap());
    const quint32 infoSize = U32(head, kFileHeaderBytes);
    int64_t width = 0;
    int64_t height = 0;
    if (infoSize == 12) {  // OS/2 core header: 16-bit sizes
        if (head.size() < kFileHeaderBytes + 12) throw Error(InvalidBitmap());
        width = U16(head, kFileHeaderBytes + 4);
        height = U16(head, kFileHeaderBytes + 6);
    } else if (infoSize >= 16) {
        if (head.size() < kFileHeaderBytes + 12) throw Error(InvalidBitmap());
        width = I32(head, kFileHeaderBytes + 4);
        height = I32(head, kFileHeaderBytes + 8);
        if (height < 0) height = -height;  // top-down rows
    } else {
        throw Error(InvalidBitmap());
    }
    if (width < 1 || height < 1) throw Error(InvalidBitmap());
    if (width > INT32_MAX || height > INT32_MAX) throw Error(InvalidBitmap());
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

BmpHeader ReadBmpHeader(QIODevice* device) {
    if (!device->seek(0)) Invalid();
    // File header, the longest info header (124 bytes) and masks after a
    // 40-byte one; shorter files give a shorter head, checked below.
    const QByteArray head = device->read(kFileHeaderBytes + 124);
    BmpHeader h;
    h.size = ReadBmpSize(head);  // checks signature and header size
    h.dataOffset = U32(head, 10);
    const int64_t infoSize = U32(head, kFileHeaderBytes);  // read up to 124 bytes of it
    const bool core = infoSize == kCoreHeaderBytes;
    int64_t declaredColours = 0;
    if (core) {
        h.bpp = U16(head, kFileHeaderBytes + 10);
    } else {
        // Fields past a short (OS/2 version 2) header are taken as zero.
        if (head.size() < kFileHeaderBytes + std::min<int64_t>(infoSize, 40)) Invalid();
        h.topDown = I32(head, kFileHeaderBytes + 8) < 0;
        h.bpp = U16(head, kFileHeaderBytes + 14);
        if (infoSize >= 20) h.compression = U32(head, kFileHeaderBytes + 16);
        if (infoSize >= 36) declaredColours = U32(head, kFileHeaderBytes + 32);
        if (infoSize >= kV5HeaderBytes && head.size() >= kFileHeaderBytes + kV5HeaderBytes &&
            U32(head, kFileHeaderBytes + 56) == kProfileEmbedded) {
            h.profileAt = U32(head, kFileHeaderBytes + 112);
            h.profileSize = U32(head, kFileHeaderBytes + 116);
        }
    }
    switch (h.bpp) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32: break;
        default: Invalid();
    }
    const uint32_t c = h.compression;
    const bool bitfields = c == kBiBitfields || c == kBiAlphaBitfields;
    if (!(c == kBiRgb || (c == kBiRle8 && h.bpp == 8) || (c == kBiRle4 && h.bpp == 4) ||
          (bitfields && (h.bpp == 16 || h.bpp == 32))))
        Invalid();

    int64_t paletteStart = kFileHeaderBytes + infoSize;
    if (bitfields) {
        // Masks follow a 40-byte header, or sit at the same place inside a
        // larger one.
        if (head.size() < kFileHeaderBytes + kInfoHeaderBytes + 12) Invalid();
        for (int i = 0; i < 3; ++i) h.masks[i] = U32(head, kFileHeaderBytes + kInfoHeaderBytes + 4 * i);
        if (infoSize == kInfoHeaderBytes) paletteStart += c == kBiAlphaBitfields ? 16 : 12;
        const uint32_t r = h.masks[0], g = h.masks[1], b = h.masks[2];
        if (!Contiguous(r) || !Contiguous(g) || !Contiguous(b) || (r & g) || (r & b) || (g & b)) Invalid();
    } else if (h.bpp == 16) {
        h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
    } else if (h.bpp >= 24) {
        h.masks[0] = 0xFF0000, h.masks[1] = 0x00FF00, h.masks[2] = 0x0000FF;
    }

    int64_t paletteEnd = paletteStart;
    if (h.bpp <= 8) {
        // The palette ends where the pixels start: files with fewer entries
        // than the depth allows (common in OS/2 files) say so only by the
        // data offset.
        const int entryBytes = core ? 3 : 4;
        int64_t count = std::min<int64_t>(declaredColours ? declaredColours : int64_t(1) << h.bpp, 256);
        if (h.dataOffset > paletteStart) count = std::min(count, (h.dataOffset - paletteStart) / entryBytes);
        if (!device->seek(paletteStart)) Invalid();
        const QByteArray raw = device->read(count * entryBytes);
        if (raw.size() != count * entryBytes) Invalid();
        const auto* e = reinterpret_cast<const uchar*>(raw.constData());
        for (int64_t i = 0; i < count; ++i, e += entryBytes) h.palette.push_back(qRgb(e[2], e[1], e[0]));
        paletteEnd = paletteStart + count * entryBytes;
    }
    // An offset pointing back into the headers is taken to mean "right
    // after them".
    if (h.dataOffset < paletteEnd) h.dataOffset = paletteEnd;
    return h;
}

QImage DecodeBmp(QIODevice* device, const BmpDecodeOptions& o) {
    if (o.step < 1) throw Error(QStringLiteral("間引きの幅は 1 以上にしてください"));
    // Header first: no pixel memory is touched for a picture we refuse.
    const BmpHeader h = ReadBmpHeader(device);
    const QSize size = h.size;
    if (!PictureSizeAllowed(size.width(), size.height()) || int64_t(size.width()) * size.height() > o.maxPixels)
        throw Error(PictureTooLargeText(size.width(), size.height()));

    CheckCancel(o);
    const int outWidth = (size.width() + o.step - 1) / o.step;
    const int outHeight = (size.height() + o.step - 1) / o.step;
    QImage image = NewPictureImage(outWidth, outHeight);
    if (image.isNull()) throw Error(NoMemoryForPictureText(size.width(), size.height()));
    const ColourConversion colours = ColourConversion::FromIcc(EmbeddedProfile(device, h), DecodedPixels::Rgb);
    if (h.compression == kBiRle8 || h.compression == kBiRle4) {
        image = DecodeRle(device, h, o, std::move(image));
        colours.ConvertImage(&image);
        return image;
    }
    return DecodeRows(device, h, o, colours, std::move(image));
}

}  // namespace platform
