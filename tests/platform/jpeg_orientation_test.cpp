// Photos stand as they were taken: the Exif orientation tag turns or mirrors
// the decoded picture, the same way for a load and for a preview; a file
// without the tag, or with a damaged one, is read as stored.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/core/Error.h"
#include "platform/imaging/JpegDecoder.h"
#include "platform/imaging/Orientation.h"
#include "platform/imaging/PictureFile.h"
#include "support/JpegWriter.h"

namespace {

// Four colours, one per quarter of the stored picture.
enum Quarter : char { R = 'R', G = 'G', B = 'B', Y = 'Y' };
constexpr int kW = 64, kH = 32;

std::vector<uint8_t> StoredPixel(int x, int y) {
    const bool right = x >= kW / 2, bottom = y >= kH / 2;
    if (!bottom) return right ? std::vector<uint8_t>{0, 255, 0} : std::vector<uint8_t>{255, 0, 0};
    return right ? std::vector<uint8_t>{255, 255, 0} : std::vector<uint8_t>{0, 0, 255};
}

QByteArray Photo(const QByteArray& app1) {
    return MakeJpeg({.width = kW, .height = kH, .quality = 95, .pixel = StoredPixel, .app1 = app1});
}

// The quarter colour nearest to a decoded pixel.
char Nearest(QRgb c) {
    const struct {
        char name;
        int r, g, b;
    } colours[] = {{R, 255, 0, 0}, {G, 0, 255, 0}, {B, 0, 0, 255}, {Y, 255, 255, 0}};
    char best = '?';
    int bestDistance = 1 << 30;
    for (const auto& k : colours) {
        const int d = (qRed(c) - k.r) * (qRed(c) - k.r) + (qGreen(c) - k.g) * (qGreen(c) - k.g) +
                      (qBlue(c) - k.b) * (qBlue(c) - k.b);
        if (d < bestDistance) bestDistance = d, best = k.name;
    }
    return best;
}

// Top-left, top-right, bottom-left, bottom-right, two pixels in from each.
std::string Corners(const QImage& img) {
    const int r = img.width() - 3, b = img.height() - 3;
    return {Nearest(img.pixel(2, 2)), Nearest(img.pixel(r, 2)), Nearest(img.pixel(2, b)), Nearest(img.pixel(r, b))};
}

struct Case {
    const char* what;
    QByteArray app1;
    const char* corners;  // as seen: TL TR BL BR
    QSize size;
};

const QSize kLying(kW, kH), kStanding(kH, kW);

std::vector<Case> Cases() {
    QByteArray cutShort = ExifOrientation(6);
    cutShort.chop(14);  // the directory entry runs past the block
    QByteArray wrongType = ExifOrientation(6);
    wrongType[6 + 8 + 2 + 2] = 4;  // a LONG, not a SHORT
    return {
        {"no tag", {}, "RGBY", kLying},
        {"1 as stored", ExifOrientation(1), "RGBY", kLying},
        {"2 mirrored left to right", ExifOrientation(2, true), "GRYB", kLying},
        {"3 upside down", ExifOrientation(3), "YBGR", kLying},
        {"4 mirrored top to bottom", ExifOrientation(4, true), "BYRG", kLying},
        {"5 mirrored along the diagonal", ExifOrientation(5), "RBGY", kStanding},
        {"6 a quarter clockwise (II)", ExifOrientation(6), "BRYG", kStanding},
        {"6 a quarter clockwise (MM)", ExifOrientation(6, true), "BRYG", kStanding},
        {"7 mirrored along the other diagonal", ExifOrientation(7, true), "YGBR", kStanding},
        {"8 a quarter anticlockwise", ExifOrientation(8), "GYRB", kStanding},
        // Damaged or foreign tags leave the picture as stored.
        {"value 9", ExifOrientation(9), "RGBY", kLying},
        {"value 0", ExifOrientation(0, true), "RGBY", kLying},
        {"directory cut short", cutShort, "RGBY", kLying},
        {"tag of the wrong type", wrongType, "RGBY", kLying},
        {"no TIFF header", QByteArray("Exif\0\0XX*\0", 10), "RGBY", kLying},
        {"not Exif", QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 33), "RGBY", kLying},
    };
}

TEST(JpegOrientation, LoadAndPreviewStandAsTheTagSays) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage untagged = platform::DecodeJpeg(Photo({}));
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = Photo(c.app1);
        const QString path = dir.filePath(QStringLiteral("photo.jpg"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        const QImage loaded = platform::ReadPictureFile(path, platform::PictureKind::Jpeg);
        EXPECT_EQ(loaded.size(), c.size);
        EXPECT_EQ(Corners(loaded), c.corners);
        EXPECT_EQ(loaded.format(), QImage::Format_RGB32);
        // Turning moves pixels and changes none: the quarter of the untagged
        // picture comes back exactly.
        if (c.size == kLying && std::string(c.corners) == "RGBY") {
            EXPECT_EQ(loaded, untagged);
        }
        EXPECT_EQ(
            platform::ReadJpegSize(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size())),
            c.size);

        QSize full;
        const QImage preview = platform::ReadPreview(path, 156, 156, &full);
        EXPECT_EQ(full, c.size);
        EXPECT_EQ(preview.size(), c.size);
        EXPECT_EQ(Corners(preview), c.corners);
    }
}

// Every pixel lands where the tag says, on a picture whose sides are no
// multiple of the turning's tiles: each orientation against a plain
// pixel-by-pixel rule.
TEST(JpegOrientation, TurningMovesEveryPixelExactly) {
    const int w = 131, h = 70;
    QImage stored(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) stored.setPixel(x, y, qRgb(x, y, (x * 7 + y) & 255));
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(o);
        const QImage seen = platform::Oriented(stored, o);
        const bool swap = o >= 5;
        ASSERT_EQ(seen.size(), swap ? QSize(h, w) : QSize(w, h));
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x) {
                // Where the pixel seen at (x, y) was stored.
                const int W = seen.width() - 1, H = seen.height() - 1;
                const QPoint from[] = {{x, y}, {W - x, y}, {W - x, H - y}, {x, H - y},
                                       {y, x}, {y, W - x}, {H - y, W - x}, {H - y, x}};
                ASSERT_EQ(seen.pixel(x, y), stored.pixel(from[o - 1])) << x << "," << y;
            }
    }
}

}  // namespace
