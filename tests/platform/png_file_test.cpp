// PNG reading and writing: transparency composed onto white, exact round
// trips, and files that must be refused without a crash.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include "platform/core/Error.h"
#include "platform/imaging/PictureFile.h"
#include "support/PngChunks.h"

namespace {

using platform::Error;

QByteArray PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QImage Pattern(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 7 & 255, y * 11 & 255, (x * y) & 255));
    return img;
}

// A PNG signature and a valid IHDR chunk claiming width x height, 8-bit RGB,
// followed by nothing.
QByteArray HeaderOnly(quint32 width, quint32 height) {
    QByteArray chunk("IHDR");
    char be[4];
    qToBigEndian(width, be);
    chunk.append(be, 4);
    qToBigEndian(height, be);
    chunk.append(be, 4);
    chunk.append("\x08\x02\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    qToBigEndian(quint32(13), be);
    png.append(be, 4);
    png.append(chunk);
    qToBigEndian(PngCrc(chunk), be);
    png.append(be, 4);
    return png;
}

// Pixels with every kind of transparency PNG files carry come out over
// white; opaque ones keep their colour exactly.
TEST(ReadPngFile, TransparencyIsComposedOntoWhite) {
    QTemporaryDir dir;
    struct Pixel {
        QRgb stored;    // non-premultiplied ARGB
        QRgb expected;  // on the surface
    };
    const Pixel pixels[] = {
        {qRgba(200, 10, 30, 255), qRgb(200, 10, 30)},  // opaque
        {qRgba(0, 0, 0, 0), qRgb(255, 255, 255)},      // clear black: white
        {qRgba(255, 0, 0, 128), qRgb(255, 127, 127)},  // half red: pink
        {qRgba(0, 0, 0, 64), qRgb(191, 191, 191)},     // quarter black: grey
        {qRgba(0, 100, 200, 1), qRgb(254, 255, 255)},  // almost clear
    };
    // 8-bit RGBA, 16-bit RGBA and a palette with per-entry transparency.
    QImage rgba(5, 1, QImage::Format_ARGB32);
    for (int i = 0; i < 5; ++i) rgba.setPixel(i, 0, pixels[i].stored);
    QImage indexed(5, 1, QImage::Format_Indexed8);
    indexed.setColorTable({pixels[0].stored, pixels[1].stored, pixels[2].stored, pixels[3].stored, pixels[4].stored});
    for (int i = 0; i < 5; ++i) indexed.setPixel(i, 0, uint(i));
    const struct {
        const char* name;
        QImage image;
    } files[] = {
        {"rgba8", rgba},
        {"rgba16", rgba.convertToFormat(QImage::Format_RGBA64)},
        {"palette", indexed},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString path = dir.filePath(QString::fromLatin1(f.name) + ".png");
        WriteFile(path, PngBytes(f.image));
        const QImage read = platform::ReadPngFile(path);
        ASSERT_EQ(read.format(), QImage::Format_RGB32);
        ASSERT_EQ(read.size(), QSize(5, 1));
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const QRgb got = read.pixel(i, 0);
            // 16-bit alpha is rounded to 8 bits on the way: one step apart.
            EXPECT_NEAR(qRed(got), qRed(pixels[i].expected), 1);
            EXPECT_NEAR(qGreen(got), qGreen(pixels[i].expected), 1);
            EXPECT_NEAR(qBlue(got), qBlue(pixels[i].expected), 1);
        }
        EXPECT_EQ(read.pixel(0, 0), pixels[0].expected);  // opaque is exact
    }
}

TEST(WritePngFile, RoundTripKeepsEveryPixelAndReplacesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("drawing.png");
    WriteFile(path, "an older file of that name");
    const QImage picture = Pattern(301, 199);
    platform::WritePngFile(picture, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.peek(8).startsWith("\x89PNG"));
    EXPECT_EQ(platform::ReadPngFile(path), picture);
    // A picture with alpha is written as its colours: nothing transparent
    // comes back.
    QImage translucent = picture.convertToFormat(QImage::Format_ARGB32);
    translucent.setPixel(0, 0, qRgba(10, 20, 30, 0));
    platform::WritePngFile(translucent, path);
    EXPECT_EQ(platform::ReadPngFile(path).pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"drawing.png"});
}

TEST(WritePngFile, FailureLeavesTheFolderAlone) {
    QTemporaryDir dir;
    EXPECT_THROW(platform::WritePngFile(Pattern(10, 10), dir.filePath("missing/x.png")), Error);
    EXPECT_THROW(platform::WritePngFile(QImage(), dir.filePath("empty.png")), Error);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Damaged, hostile and foreign files raise platform::Error; none crashes or
// allocates the picture a header claims before the size check.
TEST(ReadPngFile, RefusesWhatIsNotAWholePngOfAllowedSize) {
    QTemporaryDir dir;
    const QByteArray good = PngBytes(Pattern(64, 64));
    QByteArray badCrc = good;
    badCrc[30] = char(badCrc[30] ^ 0x55);  // inside IHDR: its CRC no longer fits
    QByteArray bmp;
    {
        QBuffer b(&bmp);
        b.open(QIODevice::WriteOnly);
        Pattern(8, 8).save(&b, "BMP");
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"signature only", good.left(8)},
        {"cut in the pixel data", good.left(good.size() / 2)},
        {"damaged header", badCrc},
        {"a bitmap", bmp},
        {"text", QByteArray("just words, not a picture")},
        // Whole and cheap to decode, but wider than any picture we take.
        {"too wide", PngBytes(Pattern(40000, 1))},
        {"too many pixels", HeaderOnly(30000, 30000)},
        {"zero width", HeaderOnly(0, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("case.png");
        WriteFile(path, c.bytes);
        EXPECT_THROW(platform::ReadPngFile(path), Error);
    }
    EXPECT_THROW(platform::ReadPngFile(dir.filePath("missing.png")), Error);
}

TEST(ReadPreview, ShowsAPngShrunkToTheBox) {
    QTemporaryDir dir;
    const QString path = dir.filePath("wide.whatever");
    WriteFile(path, PngBytes(Pattern(600, 300)));
    QSize full;
    const QImage preview = platform::ReadPreview(path, 150, 150, &full);
    EXPECT_EQ(full, QSize(600, 300));
    EXPECT_EQ(preview.size(), QSize(150, 75));
}

}  // namespace
