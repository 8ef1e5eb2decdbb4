// The tables of cases in this file are laid out by hand.
// clang-format off
// Picture file readers and the bitmap writer, over files the test makes
// itself: every common BMP variant, JPEG pictures written with libjpeg's own
// compressor, and damaged or hostile files.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <jpeglib.h>

#include "platform/core/Error.h"
#include "platform/imaging/Bitmap.h"
#include "platform/imaging/BmpDecoder.h"
#include "platform/imaging/JpegDecoder.h"
#include "platform/imaging/PictureFile.h"
#include "support/BmpBytes.h"
#include "support/JpegWriter.h"

namespace {

using platform::Error;

// ---------------------------------------------------------------- BMP maker

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;

struct BmpParts {
    int width = 0;
    int height = 0;  // negative: top-down
    int bpp = 24;
    uint32_t compression = BI_RGB;
    std::vector<QRgb> palette;
    std::vector<uint32_t> masks;  // red, green, blue for BI_BITFIELDS
    QByteArray pixels;            // rows as stored
};

void Put16(QByteArray& b, uint16_t v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void Put32(QByteArray& b, uint32_t v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

QByteArray MakeBmp(const BmpParts& p) {
    QByteArray info;
    Put32(info, 40);
    Put32(info, static_cast<uint32_t>(p.width));
    Put32(info, static_cast<uint32_t>(p.height));
    Put16(info, 1);
    Put16(info, static_cast<uint16_t>(p.bpp));
    Put32(info, p.compression);
    Put32(info, static_cast<uint32_t>(p.pixels.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, static_cast<uint32_t>(p.palette.size()));
    Put32(info, 0);
    for (uint32_t m : p.masks) Put32(info, m);
    for (QRgb c : p.palette) Put32(info, c & 0x00FFFFFFu);  // B, G, R, 0
    QByteArray file("BM");
    const uint32_t offset = 14 + static_cast<uint32_t>(info.size());
    Put32(file, offset + static_cast<uint32_t>(p.pixels.size()));
    Put32(file, 0);
    Put32(file, offset);
    return file + info + p.pixels;
}

// The test picture: 7 x 5 (odd width, so rows need padding).
constexpr int W = 7, H = 5;

// Rows in file order for a per-pixel packer; pads each row to 4 bytes.
QByteArray PackRows(int bpp, bool topDown, const std::function<uint32_t(int, int)>& value) {
    QByteArray out;
    for (int i = 0; i < H; ++i) {
        const int y = topDown ? i : H - 1 - i;
        QByteArray row;
        uint32_t acc = 0;
        int bits = 0;
        for (int x = 0; x < W; ++x) {
            const uint32_t v = value(x, y);
            if (bpp < 8) {
                acc = (acc << bpp) | v;
                bits += bpp;
                if (bits == 8) {
                    row.append(char(acc));
                    acc = 0;
                    bits = 0;
                }
            } else {
                for (int k = 0; k < bpp / 8; ++k) row.append(char((v >> (8 * k)) & 0xFF));
            }
        }
        if (bits) row.append(char(acc << (8 - bits)));
        while (row.size() % 4) row.append('\0');
        out += row;
    }
    return out;
}

QRgb Pal1(int i) { return i ? qRgb(240, 200, 100) : qRgb(10, 20, 30); }
int Idx1(int x, int y) { return (x + y) & 1; }
QRgb Pal4(int i) { return qRgb(i * 16, 255 - i * 16, i * 8 + 3); }
int Idx4(int x, int y) { return (x + 3 * y) % 16; }
QRgb Pal8(int i) { return qRgb(i, (i * 7) & 255, 255 - i); }
int Idx8(int x, int y) { return (x * 37 + y * 11) % 256; }

std::vector<QRgb> Palette(int n, QRgb (*f)(int)) {
    std::vector<QRgb> p;
    for (int i = 0; i < n; ++i) p.push_back(f(i));
    return p;
}

int R5(int x, int) { return (x * 5 + 1) % 32; }  // reaches 31
int G5(int, int y) { return (y * 7) % 32; }
int G6(int, int y) { return (y * 13) % 64; }
int B5(int x, int y) { return (x + y * 3) % 32; }
int Expand(int v, int bits) { return (v * 255 + ((1 << bits) - 1) / 2) / ((1 << bits) - 1); }
QRgb True24(int x, int y) { return qRgb((x * 40) & 255, (y * 50) & 255, (x * y * 9 + 7) & 255); }

// RLE8: each row is a run of three pixels and four pixels in absolute mode.
int RleRun8(int y) { return y * 10 + 1; }
int RleAbs8(int x, int y) { return (x * 20 + y) % 256; }
int Rle8Index(int x, int y) { return x < 3 ? RleRun8(y) : RleAbs8(x, y); }
QByteArray Rle8Data() {
    QByteArray d;
    for (int y = H - 1; y >= 0; --y) {
        d.append(char(3)).append(char(RleRun8(y)));
        d.append(char(0)).append(char(4));
        for (int x = 3; x < 7; ++x) d.append(char(RleAbs8(x, y)));
        d.append(char(0)).append(char(0));  // end of line
    }
    d.append(char(0)).append(char(1));  // end of bitmap
    return d;
}

// RLE4: a run of three pixels alternating two indexes, then four pixels in
// absolute mode.
int Rle4Index(int x, int y) {
    if (x < 3) return (x % 2 == 0) ? (y & 15) : ((y + 1) & 15);
    return (x + y) & 15;
}
QByteArray Rle4Data() {
    QByteArray d;
    for (int y = H - 1; y >= 0; --y) {
        d.append(char(3)).append(char(((y & 15) << 4) | ((y + 1) & 15)));
        d.append(char(0)).append(char(4));
        d.append(char((Rle4Index(3, y) << 4) | Rle4Index(4, y)));
        d.append(char((Rle4Index(5, y) << 4) | Rle4Index(6, y)));
        d.append(char(0)).append(char(0));
    }
    d.append(char(0)).append(char(1));
    return d;
}

// RLE with gaps, as old programs wrote them: a delta jump and early line and
// picture ends leave pixels unwritten. Index -1 marks a pixel the data skips
// (rows bottom-up, as stored).
//   row 0: a run of three, then end of line (four pixels skipped)
//   row 1: three pixels in absolute mode, then a delta of (2, 1) to x = 5 of
//          row 2 (the rest of row 1 and the start of row 2 skipped)
//   row 2: a run of two from x = 5, end of line
//   row 3: a run of seven, end of line
//   row 4: end of bitmap (the whole row skipped)
int RleGapIndex(int x, int y) {
    const int stored = H - 1 - y;
    switch (stored) {
        case 0: return x < 3 ? 5 : -1;
        case 1: return x < 3 ? 7 + x : -1;
        case 2: return x >= 5 ? 10 : -1;
        case 3: return 11;
        default: return -1;
    }
}
QByteArray Rle8GapData() {
    QByteArray d;
    d.append("\x03\x05\x00\x00", 4);                  // row 0
    d.append("\x00\x03\x07\x08\x09\x00", 6);          // row 1, absolute (padded)
    d.append("\x00\x02\x02\x01", 4);                  // delta
    d.append("\x02\x0A\x00\x00", 4);                  // row 2
    d.append("\x07\x0B\x00\x00", 4);                  // row 3
    d.append("\x00\x01", 2);                          // end of bitmap
    return d;
}
QByteArray Rle4GapData() {
    QByteArray d;
    d.append("\x03\x55\x00\x00", 4);
    d.append("\x00\x03\x78\x90", 4);  // 7, 8, 9 (padded nibble)
    d.append("\x00\x02\x02\x01", 4);
    d.append("\x02\xAA\x00\x00", 4);
    d.append("\x07\xBB\x00\x00", 4);
    d.append("\x00\x01", 2);
    return d;
}
QRgb RleGapColour(QRgb (*pal)(int), int x, int y) {
    const int i = RleGapIndex(x, y);
    return pal(i < 0 ? 0 : i);  // skipped pixels: palette entry 0
}

// True-colour pixels through bit-field masks wider than 8 bits: each channel
// has `bits` of level, and comes out scaled to 8 bits, full scale kept.
struct WideMasks {
    int bpp;
    uint32_t r, g, b;
};
int Level(int x, int y, int c, int bits) { return ((x * 97 + y * 61 + c * 37) * 2654435761u >> 7) % (1 << bits); }
int Bits(uint32_t m) { return std::popcount(m); }
int Shift(uint32_t m) { return std::countr_zero(m); }
uint32_t WidePixel(const WideMasks& m, int x, int y) {
    // The corners hold the extremes: black and full scale.
    int lr = Level(x, y, 0, Bits(m.r)), lg = Level(x, y, 1, Bits(m.g)), lb = Level(x, y, 2, Bits(m.b));
    if (x == 0 && y == 0) lr = lg = lb = 0;
    if (x == W - 1 && y == H - 1) lr = (1 << Bits(m.r)) - 1, lg = (1 << Bits(m.g)) - 1, lb = (1 << Bits(m.b)) - 1;
    return uint32_t(lr) << Shift(m.r) | uint32_t(lg) << Shift(m.g) | uint32_t(lb) << Shift(m.b);
}
QRgb WideColour(const WideMasks& m, int x, int y) {
    const uint32_t v = WidePixel(m, x, y);
    auto ch = [v](uint32_t mask) { return Expand(int((v & mask) >> Shift(mask)), Bits(mask)); };
    return qRgb(ch(m.r), ch(m.g), ch(m.b));
}
QByteArray WideMaskBmp(const WideMasks& m) {
    return MakeBmp({W, H, m.bpp, BI_BITFIELDS, {}, {m.r, m.g, m.b}, PackRows(m.bpp, false, [m](int x, int y) { return WidePixel(m, x, y); })});
}
constexpr WideMasks k10_10_10_2{32, 0x3FF00000, 0x000FFC00, 0x000003FF};
constexpr WideMasks k11_11_10{32, 0xFFE00000, 0x001FFC00, 0x000003FF};
constexpr WideMasks k3_10_3{16, 0xE000, 0x1FF8, 0x0007};
constexpr WideMasks k5_5_5_in_32{32, 0x7C00, 0x03E0, 0x001F};

// An OS/2 version 1 bitmap: 12-byte header with 16-bit sizes, 3-byte
// palette entries, as many as the data offset leaves room for.
QByteArray MakeOs2Bmp(int width, int height, int bpp, const std::vector<QRgb>& palette, const QByteArray& pixels) {
    QByteArray info;
    Put32(info, 12);
    Put16(info, uint16_t(width));
    Put16(info, uint16_t(height));
    Put16(info, 1);
    Put16(info, uint16_t(bpp));
    for (QRgb c : palette) info.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
    QByteArray file("BM");
    const uint32_t offset = 14 + uint32_t(info.size());
    Put32(file, offset + uint32_t(pixels.size()));
    Put32(file, 0);
    Put32(file, offset);
    return file + info + pixels;
}
int Idx252(int x, int y) { return (x * 37 + y * 11 + 200) % 252; }

QByteArray Bmp24(bool topDown) {
    BmpParts p{W, topDown ? -H : H, 24, BI_RGB, {}, {}, {}};
    p.pixels = PackRows(24, topDown, [](int x, int y) { return True24(x, y) & 0xFFFFFF; });
    return MakeBmp(p);
}

QByteArray BmpHeaderOnly(int width, int height) {
    BmpParts p{width, height, 24, BI_RGB, {}, {}, QByteArray(64, '\x55')};
    return MakeBmp(p);
}

// --------------------------------------------------------------- JPEG maker

constexpr int JW = 48, JH = 32;  // 3 x 2 blocks of 16 x 16


int Block(int x, int y) { return (y / 16) * 3 + (x / 16); }
const QRgb kBlockRgb[6] = {qRgb(220, 30, 40), qRgb(30, 200, 60), qRgb(40, 50, 210),
                           qRgb(240, 230, 40), qRgb(255, 255, 255), qRgb(0, 0, 0)};
const int kBlockGray[6] = {20, 80, 140, 200, 250, 0};
// Ink amounts (0 = none) and the colour they print.
const uint8_t kBlockInk[6][4] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0},
                                 {0, 0, 0, 255}, {0, 0, 0, 0},   {128, 0, 0, 64}};
QRgb InkColour(int b) {
    const uint8_t* k = kBlockInk[b];
    auto ch = [&](int ink) { return ((255 - ink) * (255 - k[3]) + 127) / 255; };
    return qRgb(ch(k[0]), ch(k[1]), ch(k[2]));
}


std::vector<uint8_t> RgbBlocks(int x, int y) {
    const QRgb c = kBlockRgb[Block(x, y)];
    return {uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))};
}
std::vector<uint8_t> GrayBlocks(int x, int y) { return {uint8_t(kBlockGray[Block(x, y)])}; }
std::vector<uint8_t> InkBlocks(int x, int y) {
    const uint8_t* k = kBlockInk[Block(x, y)];
    return {k[0], k[1], k[2], k[3]};
}
// Photoshop's way: Adobe files store 255 - ink.
std::vector<uint8_t> InvertedInkBlocks(int x, int y) {
    auto v = InkBlocks(x, y);
    for (auto& b : v) b = uint8_t(255 - b);
    return v;
}

QByteArray BaselineJpeg() { return MakeJpeg({.pixel = RgbBlocks}); }

// Sets the size in the frame header (SOF0 or SOF2).
QByteArray WithFrameSize(QByteArray jpeg, int width, int height) {
    for (int i = 2; i + 9 < jpeg.size(); ++i) {
        if (uchar(jpeg[i]) == 0xFF && (uchar(jpeg[i + 1]) == 0xC0 || uchar(jpeg[i + 1]) == 0xC2)) {
            qToBigEndian<quint16>(quint16(height), jpeg.data() + i + 5);
            qToBigEndian<quint16>(quint16(width), jpeg.data() + i + 7);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// Stray bytes between two header segments: the library warns about them
// and decodes the picture all the same.
QByteArray WithStrayBytesAfterApp0(QByteArray jpeg) {
    const int app0 = jpeg.indexOf("\xFF\xE0");
    const int len = qFromBigEndian<quint16>(jpeg.constData() + app0 + 2);
    jpeg.insert(app0 + 2 + len, QByteArray("\x12\x34\x56", 3));
    return jpeg;
}

// A picture with detail everywhere, so that every block has many codes.
std::vector<uint8_t> Busy(int x, int y) {
    return {uint8_t((x * 13 + y * 7) ^ (x * y)), uint8_t(x * 5 + (y >> 1) * 9), uint8_t((x ^ y) * 11)};
}
QByteArray BusyJpeg(bool progressive = false, int restartRows = 0) {
    return MakeJpeg({.progressive = progressive, .restartRows = restartRows, .width = 160, .height = 120, .quality = 90, .pixel = Busy});
}

// Where the entropy-coded data of the first scan starts and ends.
std::pair<int, int> FirstScan(const QByteArray& j) {
    const int sos = j.indexOf("\xFF\xDA");
    const int start = sos + 2 + qFromBigEndian<quint16>(j.constData() + sos + 2);
    int end = start;
    while (end + 1 < j.size() && !(uchar(j[end]) == 0xFF && uchar(j[end + 1]) != 0 && (uchar(j[end + 1]) < 0xD0 || uchar(j[end + 1]) > 0xD7)))
        ++end;
    return {start, end};
}

// The symbols of the first AC Huffman table put in reverse order: every
// code still decodes to some symbol, so the decoder notices nothing itself.
QByteArray WithShuffledHuffmanSymbols(QByteArray j) {
    for (int at = j.indexOf("\xFF\xC4"); at >= 0; at = j.indexOf("\xFF\xC4", at + 2)) {
        int p = at + 4;
        const int end = at + 2 + qFromBigEndian<quint16>(j.constData() + at + 2);
        while (p < end) {
            const int tableClass = uchar(j[p]) >> 4;
            int count = 0;
            for (int i = 1; i <= 16; ++i) count += uchar(j[p + i]);
            if (tableClass == 1) {
                QByteArray symbols = j.mid(p + 17, count);
                std::reverse(symbols.begin(), symbols.end());
                j.replace(p + 17, count, symbols);
                return j;
            }
            p += 17 + count;
        }
    }
    ADD_FAILURE() << "no AC table";
    return j;
}

// 30 bytes in the middle of the first scan changed, none turned into a
// marker (so the decoder meets no marker it did not expect).
QByteArray WithFlippedScanBytes(QByteArray j) {
    const auto [start, end] = FirstScan(j);
    const int from = (start + end) / 2;
    for (int i = from; i < from + 30; ++i) {
        if (uchar(j[i]) == 0xFF || uchar(j[i - 1]) == 0xFF) continue;
        uchar b = uchar(j[i]) ^ 0x5A;
        if (b == 0xFF) b = 0xFE;
        j[i] = char(b);
    }
    return j;
}

// Cut before the last scan of a progressive file: every byte there is
// complete, but a scan is missing.
QByteArray CutBeforeLastScan(const QByteArray& j) { return j.left(j.lastIndexOf("\xFF\xDA")); }

QByteArray RandomBytes(int n, quint32 seed) {
    QRandomGenerator gen(seed);
    QByteArray b(n, '\0');
    for (auto& c : b) c = char(gen.bounded(256));
    return b;
}

QByteArray PngBytes() {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// ------------------------------------------------------------------- table

struct Probe {
    int x, y;
    QRgb rgb;
    int tolerance;
};

enum class Reader { Bmp, Jpeg };

struct PictureCase {
    const char* name;
    Reader reader;
    std::function<QByteArray()> make;
    QSize size;                 // expected size (when no error)
    std::vector<Probe> probes;  // known pixels
    const char* error = nullptr;  // expected error text (substring)
    std::function<QRgb(int, int)> everyPixel = nullptr;  // exact check of all pixels
};

// Named by its name: gtest would otherwise print the bytes of the struct,
// padding included (valgrind reports them as uninitialised).
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

std::vector<Probe> BlockProbes(const std::function<QRgb(int)>& colour, int tolerance) {
    std::vector<Probe> v;
    for (int b = 0; b < 6; ++b) v.push_back({(b % 3) * 16 + 8, (b / 3) * 16 + 8, colour(b), tolerance});
    return v;
}
QRgb BlockRgb(int b) { return kBlockRgb[b]; }
QRgb BlockGray(int b) { return qRgb(kBlockGray[b], kBlockGray[b], kBlockGray[b]); }


std::vector<PictureCase> Cases() {
    const QSize bmpSize(W, H), jpegSize(JW, JH);
    std::vector<PictureCase> v;
    // --- BMP variants: every pixel is known exactly. 16-bit channels are
    // widened to full scale (31 -> 255).
    v.push_back({"bmp_1bit_palette", Reader::Bmp, [] {
                     return MakeBmp({W, H, 1, BI_RGB, Palette(2, Pal1), {}, PackRows(1, false, [](int x, int y) { return uint32_t(Idx1(x, y)); })});
                 }, bmpSize, {}, nullptr, [](int x, int y) { return Pal1(Idx1(x, y)); }});
    v.push_back({"bmp_4bit_palette", Reader::Bmp, [] {
                     return MakeBmp({W, H, 4, BI_RGB, Palette(16, Pal4), {}, PackRows(4, false, [](int x, int y) { return uint32_t(Idx4(x, y)); })});
                 }, bmpSize, {}, nullptr, [](int x, int y) { return Pal4(Idx4(x, y)); }});
    v.push_back({"bmp_8bit_palette", Reader::Bmp, [] {
                     return MakeBmp({W, H, 8, BI_RGB, Palette(256, Pal8), {}, PackRows(8, false, [](int x, int y) { return uint32_t(Idx8(x, y)); })});
                 }, bmpSize, {}, nullptr, [](int x, int y) { return Pal8(Idx8(x, y)); }});
    v.push_back({"bmp_16bit_555", Reader::Bmp, [] {
                     return MakeBmp({W, H, 16, BI_RGB, {}, {}, PackRows(16, false, [](int x, int y) {
                                         return uint32_t(R5(x, y) << 10 | G5(x, y) << 5 | B5(x, y));
                                     })});
                 }, bmpSize, {}, nullptr, [](int x, int y) { return qRgb(Expand(R5(x, y), 5), Expand(G5(x, y), 5), Expand(B5(x, y), 5)); }});
    v.push_back({"bmp_16bit_565_bitfields", Reader::Bmp, [] {
                     return MakeBmp({W, H, 16, BI_BITFIELDS, {}, {0xF800, 0x07E0, 0x001F}, PackRows(16, false, [](int x, int y) {
                                         return uint32_t(R5(x, y) << 11 | G6(x, y) << 5 | B5(x, y));
                                     })});
                 }, bmpSize, {}, nullptr, [](int x, int y) { return qRgb(Expand(R5(x, y), 5), Expand(G6(x, y), 6), Expand(B5(x, y), 5)); }});
    v.push_back({"bmp_24bit", Reader::Bmp, [] { return Bmp24(false); }, bmpSize, {}, nullptr, True24});
    v.push_back({"bmp_24bit_top_down", Reader::Bmp, [] { return Bmp24(true); }, bmpSize, {}, nullptr, True24});
    v.push_back({"bmp_32bit_bgrx", Reader::Bmp, [] {
                     return MakeBmp({W, H, 32, BI_RGB, {}, {}, PackRows(32, false, [](int x, int y) { return uint32_t(True24(x, y) & 0xFFFFFF); })});
                 }, bmpSize, {}, nullptr, True24});
    v.push_back({"bmp_32bit_bitfields_rgbx", Reader::Bmp, [] {
                     return MakeBmp({W, H, 32, BI_BITFIELDS, {}, {0x000000FF, 0x0000FF00, 0x00FF0000}, PackRows(32, false, [](int x, int y) {
                                         const QRgb c = True24(x, y);
                                         return uint32_t(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16);
                                     })});
                 }, bmpSize, {}, nullptr, True24});
    v.push_back({"bmp_rle8", Reader::Bmp, [] { return MakeBmp({W, H, 8, BI_RLE8, Palette(256, Pal8), {}, Rle8Data()}); },
                 bmpSize, {}, nullptr, [](int x, int y) { return Pal8(Rle8Index(x, y)); }});
    v.push_back({"bmp_rle4", Reader::Bmp, [] { return MakeBmp({W, H, 4, BI_RLE4, Palette(16, Pal4), {}, Rle4Data()}); },
                 bmpSize, {}, nullptr, [](int x, int y) { return Pal4(Rle4Index(x, y)); }});
    // RLE data that skips pixels: they take palette entry 0, every time.
    v.push_back({"bmp_rle8_delta_and_early_ends", Reader::Bmp, [] { return MakeBmp({W, H, 8, BI_RLE8, Palette(256, Pal8), {}, Rle8GapData()}); },
                 bmpSize, {}, nullptr, [](int x, int y) { return RleGapColour(Pal8, x, y); }});
    v.push_back({"bmp_rle4_delta_and_early_ends", Reader::Bmp, [] { return MakeBmp({W, H, 4, BI_RLE4, Palette(16, Pal4), {}, Rle4GapData()}); },
                 bmpSize, {}, nullptr, [](int x, int y) { return RleGapColour(Pal4, x, y); }});
    // Bit fields of other widths than 8, scaled to full 8-bit range.
    v.push_back({"bmp_32bit_10_10_10_2", Reader::Bmp, [] { return WideMaskBmp(k10_10_10_2); }, bmpSize, {}, nullptr,
                 [](int x, int y) { return WideColour(k10_10_10_2, x, y); }});
    v.push_back({"bmp_32bit_11_11_10", Reader::Bmp, [] { return WideMaskBmp(k11_11_10); }, bmpSize, {}, nullptr,
                 [](int x, int y) { return WideColour(k11_11_10, x, y); }});
    v.push_back({"bmp_16bit_3_10_3", Reader::Bmp, [] { return WideMaskBmp(k3_10_3); }, bmpSize, {}, nullptr,
                 [](int x, int y) { return WideColour(k3_10_3, x, y); }});
    v.push_back({"bmp_32bit_5_5_5", Reader::Bmp, [] { return WideMaskBmp(k5_5_5_in_32); }, bmpSize, {}, nullptr,
                 [](int x, int y) { return WideColour(k5_5_5_in_32, x, y); }});
    v.push_back({"bmp_mask_with_a_hole", Reader::Bmp, [] { return WideMaskBmp({32, 0x00FF00FF, 0x0000FF00, 0xFF000000}); },
                 {}, {}, "BMP ファイルではないか、壊れています"});
    v.push_back({"bmp_masks_overlap", Reader::Bmp, [] { return WideMaskBmp({16, 0xF800, 0x0FE0, 0x001F}); }, {}, {}, "BMP ファイルではないか、壊れています"});
    // OS/2 version 1 files: full palette, and 252 entries (the data offset
    // tells).
    v.push_back({"bmp_os2_v1_8bit_252_colours", Reader::Bmp, [] {
                     return MakeOs2Bmp(W, H, 8, Palette(252, Pal8), PackRows(8, false, [](int x, int y) { return uint32_t(Idx252(x, y)); }));
                 }, bmpSize, {}, nullptr, [](int x, int y) { return Pal8(Idx252(x, y)); }});
    v.push_back({"bmp_os2_v1_4bit_full_palette", Reader::Bmp, [] {
                     return MakeOs2Bmp(W, H, 4, Palette(16, Pal4), PackRows(4, false, [](int x, int y) { return uint32_t(Idx4(x, y)); }));
                 }, bmpSize, {}, nullptr, [](int x, int y) { return Pal4(Idx4(x, y)); }});
    v.push_back({"bmp_os2_v1_24bit", Reader::Bmp, [] {
                     return MakeOs2Bmp(W, H, 24, {}, PackRows(24, false, [](int x, int y) { return True24(x, y) & 0xFFFFFF; }));
                 }, bmpSize, {}, nullptr, True24});
    // --- damaged and hostile bitmaps
    v.push_back({"bmp_truncated", Reader::Bmp, [] { return Bmp24(false).left(14 + 40 + 30); }, {}, {}, "BMP ファイルではないか、壊れています"});
    v.push_back({"bmp_rle8_truncated", Reader::Bmp, [] {
                     return MakeBmp({W, H, 8, BI_RLE8, Palette(256, Pal8), {}, Rle8Data().left(20)});
                 }, {}, {}, "BMP ファイルではないか、壊れています"});
    v.push_back({"bmp_header_cut", Reader::Bmp, [] { return Bmp24(false).left(20); }, {}, {}, "BMP ファイルではないか、壊れています"});
    v.push_back({"bmp_random_bytes", Reader::Bmp, [] { return RandomBytes(4000, 7); }, {}, {}, "BMP ファイルではないか、壊れています"});
    v.push_back({"bmp_random_after_signature", Reader::Bmp, [] { return "BM" + RandomBytes(4000, 8); }, {}, {}, nullptr});
    v.push_back({"bmp_zero_bytes", Reader::Bmp, [] { return QByteArray(); }, {}, {}, "BMP ファイルではないか、壊れています"});
    v.push_back({"bmp_huge_header", Reader::Bmp, [] { return BmpHeaderOnly(100000, 100000); }, {}, {}, "画像が大きすぎます"});
    v.push_back({"bmp_huge_top_down_header", Reader::Bmp, [] { return BmpHeaderOnly(20000, -20000); }, {}, {}, "画像が大きすぎます"});
    v.push_back({"bmp_negative_width", Reader::Bmp, [] { return BmpHeaderOnly(-7, 5); }, {}, {}, "BMP ファイルではないか、壊れています"});
    // 12,000 x 12,000 is within the limit: the size passes, the missing
    // pixel data does not.
    v.push_back({"bmp_12000_square_without_data", Reader::Bmp, [] { return BmpHeaderOnly(12000, 12000); }, {}, {}, "BMP ファイルではないか、壊れています"});
    // --- JPEG
    v.push_back({"jpeg_baseline", Reader::Jpeg, BaselineJpeg, jpegSize, BlockProbes(BlockRgb, 10)});
    v.push_back({"jpeg_progressive", Reader::Jpeg, [] { return MakeJpeg({.progressive = true, .pixel = RgbBlocks}); },
                 jpegSize, BlockProbes(BlockRgb, 10)});
    v.push_back({"jpeg_grayscale", Reader::Jpeg, [] {
                     return MakeJpeg({.input = JCS_GRAYSCALE, .stored = JCS_GRAYSCALE, .pixel = GrayBlocks});
                 }, jpegSize, BlockProbes(BlockGray, 4)});
    v.push_back({"jpeg_rgb_stored_as_rgb", Reader::Jpeg, [] { return MakeJpeg({.stored = JCS_RGB, .pixel = RgbBlocks}); },
                 jpegSize, BlockProbes(BlockRgb, 6)});
    v.push_back({"jpeg_cmyk_adobe_inverted", Reader::Jpeg, [] {
                     return MakeJpeg({.input = JCS_CMYK, .stored = JCS_CMYK, .pixel = InvertedInkBlocks});
                 }, jpegSize, BlockProbes(InkColour, 8)});
    v.push_back({"jpeg_cmyk_plain", Reader::Jpeg, [] {
                     return MakeJpeg({.input = JCS_CMYK, .stored = JCS_CMYK, .adobeMarker = false, .pixel = InkBlocks});
                 }, jpegSize, BlockProbes(InkColour, 8)});
    v.push_back({"jpeg_ycck", Reader::Jpeg, [] {
                     return MakeJpeg({.input = JCS_CMYK, .stored = JCS_YCCK, .pixel = InvertedInkBlocks});
                 }, jpegSize, BlockProbes(InkColour, 10)});
    v.push_back({"jpeg_restart_markers", Reader::Jpeg, [] { return MakeJpeg({.restartRows = 1, .pixel = RgbBlocks}); },
                 jpegSize, BlockProbes(BlockRgb, 10)});
    v.push_back({"jpeg_progressive_restart_odd_size", Reader::Jpeg, [] {
                     return MakeJpeg({.progressive = true, .restartRows = 1, .width = 45, .height = 31, .pixel = RgbBlocks});
                 }, QSize(45, 31), {{8, 8, kBlockRgb[0], 10}, {40, 24, kBlockRgb[5], 10}}});
    v.push_back({"jpeg_stray_bytes_between_segments", Reader::Jpeg, [] { return WithStrayBytesAfterApp0(BaselineJpeg()); },
                 jpegSize, BlockProbes(BlockRgb, 10)});
    // --- damaged and hostile JPEG files
    v.push_back({"jpeg_truncated", Reader::Jpeg, [] { const auto j = BaselineJpeg(); return j.left(j.size() * 2 / 3); },
                 {}, {}, "JPEG ファイルが途中で切れています"});
    v.push_back({"jpeg_progressive_truncated", Reader::Jpeg, [] {
                     const auto j = MakeJpeg({.progressive = true, .pixel = RgbBlocks});
                     return j.left(j.size() / 2);
                 }, {}, {}, "JPEG ファイルが途中で切れています"});
    // Damaged entropy data that decodes without a wrong code: the leftover
    // bytes at the end of the scan give it away.
    v.push_back({"jpeg_shuffled_huffman_symbols", Reader::Jpeg, [] { return WithShuffledHuffmanSymbols(BusyJpeg()); },
                 {}, {}, "JPEG ファイルではないか、壊れています"});
    v.push_back({"jpeg_flipped_scan_bytes", Reader::Jpeg, [] { return WithFlippedScanBytes(BusyJpeg()); }, {}, {}, "JPEG ファイルではないか、壊れています"});
    v.push_back({"jpeg_flipped_scan_bytes_with_restarts", Reader::Jpeg, [] { return WithFlippedScanBytes(BusyJpeg(false, 1)); },
                 {}, {}, "JPEG ファイルではないか、壊れています"});
    // Complete but for a scan of a progressive file.
    v.push_back({"jpeg_progressive_cut_between_scans", Reader::Jpeg, [] { return CutBeforeLastScan(BusyJpeg(true)); },
                 {}, {}, "JPEG ファイルが途中で切れています"});
    v.push_back({"jpeg_cut_at_half_without_end_marker", Reader::Jpeg, [] { const auto j = BusyJpeg(); return j.left(j.size() / 2); },
                 {}, {}, "JPEG ファイルが途中で切れています"});
    v.push_back({"jpeg_header_only", Reader::Jpeg, [] { return BaselineJpeg().left(30); }, {}, {}, "JPEG"});
    v.push_back({"jpeg_random_bytes", Reader::Jpeg, [] { return RandomBytes(4000, 9); }, {}, {}, "JPEG ファイルではないか、壊れています"});
    v.push_back({"jpeg_zero_bytes", Reader::Jpeg, [] { return QByteArray(); }, {}, {}, "JPEG"});
    v.push_back({"png_named_jpg", Reader::Jpeg, PngBytes, {}, {}, "JPEG ファイルではないか、壊れています"});
    v.push_back({"jpeg_huge_header", Reader::Jpeg, [] { return WithFrameSize(BaselineJpeg(), 60000, 60000); }, {}, {}, "画像が大きすぎます"});
    v.push_back({"jpeg_too_many_pixels", Reader::Jpeg, [] { return WithFrameSize(BaselineJpeg(), 20000, 20000); }, {}, {}, "画像が大きすぎます"});
    v.push_back({"jpeg_12000_square_without_data", Reader::Jpeg, [] { return WithFrameSize(BaselineJpeg(), 12000, 12000); },
                 {}, {}, "JPEG ファイルが途中で切れています"});
    return v;
}

// Leaves freed heap blocks of many sizes full of a pattern, so that memory
// a reader forgets to write shows as a wrong picture, not as a lucky zero.
void DirtyTheHeap() {
    std::vector<void*> blocks;
    for (size_t size = 16; size <= (size_t(1) << 20); size += size / 4 + 8) {
        void* b = std::malloc(size);
        std::memset(b, 0xA5, size);
        blocks.push_back(b);
    }
    for (void* b : blocks) std::free(b);
}

class PictureFiles : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureFiles, ReadsPixelsOrRefuses) {
    const PictureCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(c.name) + (c.reader == Reader::Bmp ? ".bmp" : ".jpg"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.make());
    }
    QImage img;
    QString error;
    bool threw = false;
    auto read = [&] {
        DirtyTheHeap();
        return c.reader == Reader::Bmp ? platform::ReadBmpFile(path) : platform::ReadJpegFile(path);
    };
    try {
        img = read();
    } catch (const Error& e) {
        threw = true;
        error = e.Message();
    }
    if (c.error || (!c.everyPixel && c.probes.empty() && !c.size.isValid())) {
        if (!c.error) {  // only "does not crash" is asked of this one
            if (!threw) {
                EXPECT_EQ(img.format(), QImage::Format_RGB32);
            }
            return;
        }
        ASSERT_TRUE(threw) << "expected an error, got a " << img.width() << " x " << img.height() << " picture";
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
        return;
    }
    ASSERT_FALSE(threw) << error.toStdString();
    ASSERT_EQ(img.format(), QImage::Format_RGB32);
    ASSERT_EQ(img.size(), c.size);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ASSERT_EQ(qAlpha(img.pixel(x, y)), 255) << x << "," << y;
    if (c.everyPixel) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ASSERT_EQ(img.pixel(x, y) | 0xFF000000u, c.everyPixel(x, y) | 0xFF000000u) << "at " << x << "," << y;
    }
    // The same file is the same picture every time.
    EXPECT_EQ(read(), img);
    for (const Probe& p : c.probes) {
        const QRgb got = img.pixel(p.x, p.y);
        EXPECT_NEAR(qRed(got), qRed(p.rgb), p.tolerance) << "red at " << p.x << "," << p.y;
        EXPECT_NEAR(qGreen(got), qGreen(p.rgb), p.tolerance) << "green at " << p.x << "," << p.y;
        EXPECT_NEAR(qBlue(got), qBlue(p.rgb), p.tolerance) << "blue at " << p.x << "," << p.y;
    }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, PictureFiles, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ writing BMPs

QImage Gradient(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 3 & 255, y * 5 & 255, (x ^ y) & 255));
    return img;
}

TEST(WriteBmpFile, RoundTripKeepsEveryPixelAndReplacesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pic.bmp");
    platform::WriteBmpFile(Gradient(31, 17), path);
    platform::WriteBmpFile(Gradient(301, 203), path);  // over the first
    const QImage back = platform::ReadBmpFile(path);
    EXPECT_EQ(back, Gradient(301, 203));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"pic.bmp"});
}

// A failed save leaves an existing file alone and no stray file behind.
TEST(WriteBmpFile, FailureLeavesExistingFileAndFolderAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.bmp");
    platform::WriteBmpFile(Gradient(10, 10), path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    // A null picture cannot be encoded: the write fails after the temporary
    // file was opened.
    EXPECT_THROW(platform::WriteBmpFile(QImage(), path), Error);
    // A folder that does not exist, and a path that is a folder.
    EXPECT_THROW(platform::WriteBmpFile(Gradient(4, 4), dir.filePath("no/such/folder/x.bmp")), Error);
    QDir(dir.path()).mkdir("sub.bmp");
    EXPECT_THROW(platform::WriteBmpFile(Gradient(4, 4), dir.filePath("sub.bmp")), Error);

    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"keep.bmp", "sub.bmp"}));
}

TEST(ReadPicture, MissingFileNamesThePath) {
    const QString path = QStringLiteral("/nonexistent-folder/x.bmp");
    try {
        platform::ReadBmpFile(path);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
    }
    EXPECT_THROW(platform::ReadJpegFile(QStringLiteral("/nonexistent-folder/x.jpg")), Error);
}

TEST(ReadPreview, ShrinksBothKindsToTheBoxAndNeverThrows) {
    QTemporaryDir dir;
    const QString bmp = dir.filePath("a.bmp"), jpg = dir.filePath("a.jpg"), junk = dir.filePath("b.jpg");
    platform::WriteBmpFile(Gradient(400, 100), bmp);
    QFile j(jpg);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write(MakeJpeg({.width = 640, .height = 480, .pixel = [](int x, int y) { return RgbBlocks(x % 48, y % 32); }}));
    j.close();
    QFile k(junk);
    ASSERT_TRUE(k.open(QIODevice::WriteOnly));
    k.write(BaselineJpeg().left(100));
    k.close();

    EXPECT_EQ(platform::ReadPreview(bmp, 200, 200).size(), QSize(200, 50));
    QSize full;
    EXPECT_EQ(platform::ReadPreview(jpg, 160, 160, &full).size(), QSize(160, 120));
    EXPECT_EQ(full, QSize(640, 480));
    EXPECT_TRUE(platform::ReadPreview(junk, 160, 160).isNull());
    EXPECT_TRUE(platform::ReadPreview(dir.filePath("missing.bmp"), 160, 160).isNull());
}

// The decoder at reduced scale, as the preview uses it.
TEST(DecodeJpeg, ScalesDownByPowersOfTwo) {
    const QByteArray data = MakeJpeg({.width = 640, .height = 480, .pixel = [](int x, int y) { return RgbBlocks(x / 256 % 3 * 16, y / 256 * 16); }});
    auto options = platform::DefaultJpegOptions();
    options.scaleDenom = 4;
    const QImage img = platform::DecodeJpeg(reinterpret_cast<const unsigned char*>(data.constData()), data.size(), options);
    ASSERT_EQ(img.size(), QSize(160, 120));
    const QRgb c = img.pixel(20, 20);
    EXPECT_NEAR(qRed(c), 220, 12);
    EXPECT_NEAR(qGreen(c), 30, 12);
}

// Writes `bytes` to the file `name` in `dir`; its full path.
QString WriteIn(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

}  // namespace

// Large pictures are decoded into memory the decoder allocates itself; the
// image must behave as any other: right pixels, paintable, copies detach.
TEST(DecodeJpeg, LargePictureIsAnOrdinaryImage) {
    const QByteArray data = MakeJpeg({.width = 1600, .height = 1200, .pixel = [](int x, int y) { return RgbBlocks(x % 48, y % 32); }});
    QImage img = platform::DecodeJpeg(data);
    ASSERT_EQ(img.size(), QSize(1600, 1200));
    const QRgb far = img.pixel(1599 - 1599 % 48 + 40 - 48, 1199 - 1199 % 32 + 24 - 32);
    EXPECT_NEAR(qRed(far), qRed(kBlockRgb[5]), 10);
    const QImage copy = img;
    img.setPixel(0, 0, qRgb(1, 2, 3));
    EXPECT_EQ(img.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_NE(copy.pixel(0, 0), qRgb(1, 2, 3));
}

// Qt's own image allocation limit (128 MB) is far below the pictures we take
// in: once a large picture is in, its snapshots must read back too.
TEST(ReadPicture, LargePictureTakenInCanBeReadBackAsASnapshot) {
    const int limit = QImageReader::allocationLimit();
    const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
    QImageReader::setAllocationLimit(128);  // Qt's default
    QTemporaryDir dir;
    const QString path = dir.filePath("p.jpg");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(BaselineJpeg());
    f.close();
    platform::ReadJpegFile(path);

    platform::Bitmap big(6000, 6000);  // 144 MB as a 32-bit image
    big.GetCanvas().SetPixel(5999, 5999, platform::colors::Red);
    QBuffer bmp;
    bmp.setData(BmpBytes(big.Image()));
    QImage back;
    ASSERT_TRUE(QImageReader(&bmp, "BMP").read(&back));
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), big.Image());
}

// ------------------------------------------------ JPEG without its end marker

// A file whose every scan is complete decodes to the same pixels with or
// without its end marker; the reader only refuses data that is cut.
TEST(DecodeJpeg, CompleteFileWithoutEndMarkerIsThePicture) {
    const struct {
        const char* name;
        QByteArray intact;
    } cases[] = {
        {"baseline", BusyJpeg()},
        {"progressive", BusyJpeg(true)},
        {"restart_markers", BusyJpeg(false, 1)},
        {"grayscale", MakeJpeg({.input = JCS_GRAYSCALE, .stored = JCS_GRAYSCALE, .pixel = GrayBlocks})},
        {"cmyk", MakeJpeg({.input = JCS_CMYK, .stored = JCS_CMYK, .pixel = InvertedInkBlocks})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.intact.endsWith("\xFF\xD9"));
        const QImage intact = platform::DecodeJpeg(c.intact);
        const QByteArray noEnd = c.intact.chopped(2);
        QImage cut;
        ASSERT_NO_THROW(cut = platform::DecodeJpeg(noEnd));
        EXPECT_EQ(cut, intact);
        // Reduced, as the preview decodes it.
        auto options = platform::DefaultJpegOptions();
        options.scaleDenom = 8;
        const auto* bytes = reinterpret_cast<const unsigned char*>(noEnd.constData());
        EXPECT_EQ(platform::DecodeJpeg(bytes, size_t(noEnd.size()), options).size(), QSize((intact.width() + 7) / 8, (intact.height() + 7) / 8));
        // Cut inside the data, the headers or the scan, it is refused.
        for (int keep : {int(noEnd.size() * 9 / 10), int(noEnd.size() * 3 / 4), int(noEnd.size() / 2)}) {
            SCOPED_TRACE(keep);
            try {
                platform::DecodeJpeg(noEnd.left(keep));
                ADD_FAILURE() << "a file cut inside its data was accepted";
            } catch (const Error& e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("JPEG ファイルが途中で切れています"))) << e.Message().toStdString();
            }
        }
    }
}

// ------------------------------------------------------------ reduced bitmaps

QImage DecodeBmpBytes(const QByteArray& bytes, int step) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return platform::DecodeBmp(&buffer, {platform::kMaxPicturePixels, step});
}

// Every step-th pixel of every kind of bitmap the table knows exactly, RLE
// gaps and top-down rows included.
TEST(DecodeBmp, ReducedPictureIsEveryStepThPixel) {
    for (const PictureCase& c : Cases()) {
        if (c.reader != Reader::Bmp || !c.everyPixel) continue;
        SCOPED_TRACE(c.name);
        const QByteArray bytes = c.make();
        for (int step : {2, 3, 8}) {
            SCOPED_TRACE(step);
            const QImage img = DecodeBmpBytes(bytes, step);
            ASSERT_EQ(img.size(), QSize((W + step - 1) / step, (H + step - 1) / step));
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    ASSERT_EQ(img.pixel(x, y), c.everyPixel(x * step, y * step) | 0xFF000000u) << x << "," << y;
        }
    }
}

// A bitmap file of the given size whose rows are mostly a hole in the file
// (it reads as zeros and takes no disk space): the quadrant colours are
// written only into the rows `written` says.
QString SparseBmp(const QString& path, int width, int height, int bpp, const std::vector<QRgb>& palette) {
    BmpParts p{width, height, bpp, BI_RGB, palette, {}, {}};
    const QByteArray head = MakeBmp(p);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(head);
    const qint64 rowBytes = (qint64(width) * bpp + 31) / 32 * 4;
    EXPECT_TRUE(f.resize(head.size() + rowBytes * height));
    return path;
}

TEST(ReadPreview, LargeBitmapsAreSampledFromTheirHeaderAndRows) {
    QTemporaryDir dir;
    // Four quadrants in 24 bits, bottom-up and top-down, and in 1 bit.
    auto quadrants = [](int w, int h, int bpp, bool topDown) {
        BmpParts p{w, topDown ? -h : h, bpp, BI_RGB, bpp == 1 ? Palette(2, Pal1) : std::vector<QRgb>{}, {}, {}};
        for (int i = 0; i < h; ++i) {
            const int y = topDown ? i : h - 1 - i;
            QByteArray row;
            for (int x = 0; x < w; ++x) {
                const bool right = x >= w / 2, bottom = y >= h / 2;
                if (bpp == 24) {
                    const QRgb c = bottom ? (right ? kBlockRgb[3] : kBlockRgb[2]) : (right ? kBlockRgb[1] : kBlockRgb[0]);
                    row.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
                } else if (x % 8 == 0) {
                    uchar byte = 0;
                    for (int b = 0; b < 8 && x + b < w; ++b) byte |= uchar(((x + b >= w / 2) != (y >= h / 2)) << (7 - b));
                    row.append(char(byte));
                }
            }
            while (row.size() % 4) row.append('\0');
            p.pixels += row;
        }
        return MakeBmp(p);
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        QRgb topLeft, bottomRight;
    };
    const Case cases[] = {
        {"24bit", quadrants(1000, 500, 24, false), kBlockRgb[0], kBlockRgb[3]},
        {"24bit_top_down", quadrants(1000, 500, 24, true), kBlockRgb[0], kBlockRgb[3]},
        {"1bit", quadrants(1000, 500, 1, false), Pal1(0), Pal1(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".bmp");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        QSize full;
        const QImage preview = platform::ReadPreview(path, 156, 156, &full);
        EXPECT_EQ(full, QSize(1000, 500));
        ASSERT_EQ(preview.size(), QSize(156, 78));
        EXPECT_EQ(preview.pixel(20, 20), c.topLeft | 0xFF000000u);
        EXPECT_EQ(preview.pixel(135, 58), c.bottomRight | 0xFF000000u);
        EXPECT_TRUE(platform::PreviewIsQuick(path));
    }

    // At the limits: 10,000 x 10,000 in 24 bits, 12,000 x 12,500 in 1 bit.
    QSize full;
    const QString big = SparseBmp(dir.filePath("big.bmp"), 10000, 10000, 24, {});
    EXPECT_EQ(platform::ReadPreview(big, 156, 156, &full).size(), QSize(156, 156));
    EXPECT_EQ(full, QSize(10000, 10000));
    EXPECT_TRUE(platform::PreviewIsQuick(big));
    const QString mono = SparseBmp(dir.filePath("mono.bmp"), 12000, 12500, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const QImage monoPreview = platform::ReadPreview(mono, 156, 156, &full);
    EXPECT_EQ(monoPreview.size(), QSize(12000 * 156 / 12500, 156));
    EXPECT_EQ(monoPreview.pixel(75, 75), 0xFF000000u);
    // Beyond the limit, the header is enough to refuse.
    const QString tooBig = SparseBmp(dir.filePath("too-big.bmp"), 13000, 13000, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
    EXPECT_TRUE(platform::ReadPreview(tooBig, 156, 156).isNull());
}

TEST(ReadPreview, CancelledDecodingGivesNothing) {
    QTemporaryDir dir;
    const QString bmp = dir.filePath("a.bmp"), rle = dir.filePath("b.bmp"), jpg = dir.filePath("c.jpg");
    platform::WriteBmpFile(Gradient(400, 300), bmp);
    QFile r(rle);
    ASSERT_TRUE(r.open(QIODevice::WriteOnly));
    r.write(MakeBmp({W, H, 8, BI_RLE8, Palette(256, Pal8), {}, Rle8Data()}));
    r.close();
    QFile j(jpg);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write(MakeJpeg({.width = 640, .height = 480, .pixel = [](int x, int y) { return RgbBlocks(x % 48, y % 32); }}));
    j.close();
    for (const QString& path : {bmp, rle, jpg}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(platform::ReadPreview(path, 100, 100).isNull());
        int asked = 0;
        EXPECT_TRUE(platform::ReadPreview(path, 100, 100, nullptr, [&asked] { return ++asked > 0; }).isNull());
        EXPECT_GT(asked, 0);
    }
}

// Which previews may run on the interface's thread: those whose cost does
// not grow with the file.
TEST(ReadPreview, QuickOnlyWhenTheCostIsBounded) {
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& bytes) { return WriteIn(dir, name, bytes); };
    // 3 MB of RLE8 in absolute runs, and a JPEG padded past 3 MB by a
    // comment segment... of many comments.
    QByteArray rleData;
    for (int row = 0; row < 1500; ++row) {
        for (int k = 0; k < 8; ++k) rleData.append(char(0)).append(char(250)).append(RandomBytes(250, row * 8 + k));
        rleData.append(char(0)).append(char(0));
    }
    QByteArray padded = BaselineJpeg();
    for (int i = 0; i < 50; ++i) padded.insert(2, QByteArray("\xFF\xFE\xFF\xF0", 4) + QByteArray(0xFFEE, 'x'));
    const struct {
        QString path;
        bool quick;
    } cases[] = {
        {write("small.jpg", BaselineJpeg()), true},
        {write("small-rle.bmp", MakeBmp({W, H, 8, BI_RLE8, Palette(256, Pal8), {}, Rle8Data()})), true},
        {write("large-rle.bmp", MakeBmp({2000, 1500, 8, BI_RLE8, Palette(256, Pal8), {}, rleData})), false},
        {write("large.jpg", padded), false},
        {SparseBmp(dir.filePath("large.bmp"), 4000, 3000, 24, {}), true},
        {dir.filePath("missing.bmp"), true},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::PreviewIsQuick(c.path), c.quick) << c.path.toStdString();
    // Both large ones still preview, fully.
    EXPECT_EQ(platform::ReadPreview(cases[2].path, 160, 160).size(), QSize(160, 120));  // the picture's own shape
    EXPECT_EQ(platform::ReadPreview(cases[3].path, 160, 160).size(), QSize(48, 32));
}

// Opening reads the file by its content, as the preview does.
TEST(ReadPictureFile, ContentDecidesAndTheAssumedKindNamesTheError) {
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& bytes) { return WriteIn(dir, name, bytes); };
    const QString bmpAsJpg = write("bitmap.jpg", Bmp24(false));
    const QString jpgAsBmp = write("photo.bmp", BaselineJpeg());
    const QString text = write("notes.bmp", "plain text, no picture");
    using platform::PictureKind;
    EXPECT_EQ(platform::ReadPictureKind(bmpAsJpg), PictureKind::Bmp);
    EXPECT_EQ(platform::ReadPictureKind(jpgAsBmp), PictureKind::Jpeg);
    EXPECT_EQ(platform::ReadPictureKind(text), PictureKind::Unknown);
    for (PictureKind assumed : {PictureKind::Bmp, PictureKind::Jpeg}) {
        EXPECT_EQ(platform::ReadPictureFile(bmpAsJpg, assumed), DecodeBmpBytes(Bmp24(false)));
        EXPECT_EQ(platform::ReadPictureFile(jpgAsBmp, assumed), platform::DecodeJpeg(BaselineJpeg()));
    }
    try {
        platform::ReadPictureFile(text, PictureKind::Bmp);
        ADD_FAILURE() << "text read as a picture";
    } catch (const Error& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("BMP ファイルではないか、壊れています"))) << e.Message().toStdString();
    }
    EXPECT_THROW(platform::ReadPictureFile(text, PictureKind::Jpeg), Error);
}

// Bytes in memory (a clipboard's, a drop's) read as the same file does, by
// content, with the orientation applied.
TEST(ReadPictureData, ReadsWhatTheFileReaderReads) {
    QTemporaryDir dir;
    const QByteArray turned = MakeJpeg({.pixel = RgbBlocks, .app1 = ExifOrientation(6)});
    for (const QByteArray& bytes : {Bmp24(false), BaselineJpeg(), PngBytes(), turned}) {
        const QString path = WriteIn(dir, "picture", bytes);
        EXPECT_TRUE(platform::IsReadablePictureData(bytes.left(16)));
        EXPECT_EQ(platform::ReadPictureData(bytes, QStringLiteral("picture")),
                  platform::ReadPictureFile(path, platform::PictureKind::Unknown));
    }
    EXPECT_EQ(platform::ReadPictureData(turned, {}).size(), QSize(JH, JW));
    EXPECT_FALSE(platform::IsReadablePictureData("plain text"));
    EXPECT_THROW(platform::ReadPictureData("plain text", {}), Error);
}

// A JPEG save is what mail and messengers expect: baseline YCbCr at quality
// 90 (its first luminance divisor is 3: 16 scaled to 20 %), colour at half
// resolution both ways, and it reads back close to the drawing.
TEST(JpegSave, Quality90With420ColourReadingBackClose) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage drawing(120, 90, QImage::Format_RGB32);
    drawing.fill(Qt::white);
    for (int y = 20; y < 70; ++y)
        for (int x = 30; x < 90; ++x) drawing.setPixel(x, y, qRgb(0, 0, 128));
    const QString path = dir.filePath(QStringLiteral("rig.jpg"));
    platform::WriteJpegFile(drawing, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    jpeg_decompress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    ASSERT_EQ(jpeg_read_header(&c, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(c.jpeg_color_space, JCS_YCbCr);
    EXPECT_FALSE(c.progressive_mode);
    ASSERT_EQ(c.num_components, 3);
    std::vector<int> sampling;
    for (int k = 0; k < 3; ++k) sampling.insert(sampling.end(), {c.comp_info[k].h_samp_factor, c.comp_info[k].v_samp_factor});
    EXPECT_EQ(sampling, (std::vector<int>{2, 2, 1, 1, 1, 1}));
    ASSERT_NE(c.quant_tbl_ptrs[0], nullptr);
    EXPECT_EQ(c.quant_tbl_ptrs[0]->quantval[0], 3);
    jpeg_destroy_decompress(&c);

    const QImage back = platform::ReadJpegFile(path);
    ASSERT_EQ(back.size(), drawing.size());
    for (QPoint p : {QPoint(5, 5), QPoint(60, 45), QPoint(115, 85)}) {
        const QRgb a = drawing.pixel(p), b = back.pixel(p);
        EXPECT_LE(std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)), 12)
            << p.x() << "," << p.y();
    }
    // Nothing beside it: written whole, then put in place.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("rig.jpg")});
}
