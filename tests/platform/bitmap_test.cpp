// The bitmap: saved as a BMP that reads back exactly, and which picture
// replacements renew the canvas settings.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <random>

#include "canvas_support.h"
#include "platform/imaging/PictureFile.h"

namespace {

using namespace canvas_test;

// Little-endian reads of BMP header fields at byte offset `at`; the test uses the file size at 2,
// the pixel data offset at 10, width at 18, height at 22, bits per pixel at 28 and compression at
// 30, after checking the 54 bytes of both headers are there.
uint32_t U32(const QByteArray& b, int at) { return qFromLittleEndian<uint32_t>(b.constData() + at); }
uint16_t U16(const QByteArray& b, int at) { return qFromLittleEndian<uint16_t>(b.constData() + at); }
int32_t I32(const QByteArray& b, int at) { return qFromLittleEndian<int32_t>(b.constData() + at); }

// The saved file: 24-bit, rows bottom-up, read back pixel for pixel.
TEST(BitmapBmp, SavedAsA24BitBottomUpFileThatReadsBackExactly) {
    std::mt19937 rng(42);
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.bmp");
    // Rows are padded to a multiple of four bytes, so these widths cover every padding: 500 needs
    // none, 1, 5 and 501 need one byte, 2 needs two and 3 needs three.
    const std::pair<int, int> sizes[] = {{1, 1}, {3, 1}, {1, 3}, {2, 2}, {5, 7}, {501, 499}, {500, 500}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        Bitmap original(RandomPicture(w, h, rng));
        platform::WriteBmpFile(original.Image(), path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bmp = file.readAll();
        ASSERT_GE(bmp.size(), 54);
        EXPECT_EQ(bmp.left(2), QByteArray("BM"));
        EXPECT_EQ(U32(bmp, 2), uint32_t(bmp.size()));
        EXPECT_EQ(I32(bmp, 18), w);
        EXPECT_EQ(I32(bmp, 22), h) << "positive height: rows stored bottom-up";
        EXPECT_EQ(U16(bmp, 28), 24);
        EXPECT_EQ(U32(bmp, 30), 0u) << "uncompressed";
        // For w = 5 a row holds 15 bytes, rounded up by (15 + 3) / 4 * 4 to 16, so everything
        // after the pixel data offset must be 16 * h bytes.
        const int stride = (w * 3 + 3) / 4 * 4;
        EXPECT_EQ(bmp.size() - int(U32(bmp, 10)), stride * h);
        // The last row of the picture comes first.
        const uchar* first = reinterpret_cast<const uchar*>(bmp.constData()) + U32(bmp, 10);
        // A 24-bit BMP stores each pixel as blue, green, red, so the first three data bytes must
        // be the bottom-left pixel in that order.
        const QRgb bottomLeft = original.Image().pixel(0, h - 1);
        EXPECT_EQ(first[0], qBlue(bottomLeft));
        EXPECT_EQ(first[1], qGreen(bottomLeft));
        EXPECT_EQ(first[2], qRed(bottomLeft));

        Bitmap back(platform::ReadPictureFile(path, platform::PictureKind::Bmp));
        ASSERT_EQ(back.Width(), w);
        ASSERT_EQ(back.Height(), h);
        EXPECT_EQ(back.Image().format(), QImage::Format_RGB32);
        // Besides size and RGB32 format, not a single pixel of the read picture may differ from
        // the one written.
        EXPECT_EQ(Diff(original.Image(), back.Image()).count, 0);
    }
}

TEST(BitmapAssign, NewPictureRenewsTheCanvasWhichStaysUsable) {
    Bitmap bmp(30, 20);
    Canvas& c = bmp.GetCanvas();
    c.SetPenWidth(4);
    c.SetPenColor(kRed);
    c.SetPenMode(PenMode::NotXor);
    c.SetBrushStyle(BrushStyle::Clear);
    c.MoveTo(3, 4);
    c.LineTo(20, 4);

    QImage argb(12, 8, QImage::Format_ARGB32);
    argb.fill(qRgba(10, 20, 30, 40));
    bmp.Assign(argb);
    EXPECT_EQ(bmp.Width(), 12);
    EXPECT_EQ(bmp.Height(), 8);
    // The ARGB input is converted; the bitmap holds RGB32 whatever format it is given.
    EXPECT_EQ(bmp.Image().format(), QImage::Format_RGB32);
    // The same canvas object, with the settings of a new one and nothing
    // changed yet.
    EXPECT_EQ(&bmp.GetCanvas(), &c);
    EXPECT_EQ(c.PenWidth(), 1);
    EXPECT_EQ(c.PenColor(), colors::Black);
    EXPECT_EQ(c.GetPenMode(), PenMode::Copy);
    EXPECT_EQ(c.GetBrushStyle(), BrushStyle::Solid);
    // The extra parentheses keep the braced initializer's comma from splitting the macro's
    // arguments.
    EXPECT_EQ(c.PenPos(), (TPoint{0, 0}));
    EXPECT_TRUE(c.TakeDirtyRect().isEmpty());
    // From the reset position (0, 0), a black line to (5, 0) must reach (2, 0), showing the canvas
    // draws on the new 12 x 8 picture.
    c.LineTo(5, 0);
    EXPECT_EQ(c.Pixel(2, 0), colors::Black);

    c.SetPenWidth(2);
    QImage white(40, 40, QImage::Format_RGB32);
    white.fill(Qt::white);
    // A second Assign again drops the width set after the first, and (39, 39) exists only in this
    // 40 x 40 picture, so the canvas follows the new size.
    bmp.Assign(white);
    EXPECT_EQ(c.PenWidth(), 1);
    EXPECT_EQ(c.Pixel(39, 39), colors::White);
}

TEST(BitmapAssign, KeepingTheCanvasKeepsItsSettings) {
    Bitmap bmp(30, 20);
    Canvas& c = bmp.GetCanvas();
    c.SetPenWidth(3);
    c.SetPenColor(kGreen);
    c.SetBrushColor(kYellow);
    c.SetBrushStyle(BrushStyle::Clear);
    c.SetPenMode(PenMode::NotXor);
    c.MoveTo(7, 9);
    QImage other(50, 60, QImage::Format_RGB888);
    other.fill(Qt::blue);
    bmp.AssignKeepCanvas(other);
    EXPECT_EQ(bmp.Width(), 50);
    EXPECT_EQ(bmp.Image().format(), QImage::Format_RGB32);
    // (49, 59) lies outside the old 30 x 20 picture, so reading blue there shows the kept canvas
    // works on the converted new one.
    EXPECT_EQ(c.Pixel(49, 59), colors::Blue);
    EXPECT_EQ(c.PenWidth(), 3);
    EXPECT_EQ(c.PenColor(), kGreen);
    EXPECT_EQ(c.BrushColor(), kYellow);
    EXPECT_EQ(c.GetBrushStyle(), BrushStyle::Clear);
    EXPECT_EQ(c.GetPenMode(), PenMode::NotXor);
    EXPECT_EQ(c.PenPos(), (TPoint{7, 9}));
}

TEST(BitmapAssign, EmptyBitmapTakesEveryOperationQuietly) {
    // A default Bitmap is 0 x 0; each call below, from any position and with any width, must
    // return without drawing, and Pixel then has no value.
    Bitmap bmp;
    Canvas& c = bmp.GetCanvas();
    EXPECT_EQ(c.Width(), 0);
    c.MoveTo(-5, -5);
    c.LineTo(10, 10);
    c.SetPenWidth(3);
    c.LineTo(20, 0);
    c.Rectangle(0, 0, 10, 10);
    c.Ellipse(0, 0, 10, 10);
    const TPoint pts[] = {{0, 0}, {5, 9}, {9, 0}, {3, 3}};
    c.Polygon(pts);
    c.PolyBezier(pts);
    c.Pie(0, 0, 10, 10, 0, 0, 10, 10);
    c.TextOut(0, 0, QStringLiteral("x"));
    c.SetPixel(0, 0, kRed);
    EXPECT_FALSE(c.Pixel(0, 0).has_value());
    EXPECT_TRUE(c.TakeDirtyRect().isEmpty());
}

}  // namespace
