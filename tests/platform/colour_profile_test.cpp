// The tables of cases in this file are laid out by hand.
// clang-format off
// Colour profiles: pictures made here with a known profile come out in sRGB
// from every way in (file, bytes in memory, preview); untagged and sRGB
// pictures come out exactly as decoded; damaged profiles are ignored.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <csetjmp>
#include <functional>

#include "platform/core/Error.h"
#include "platform/imaging/ColourProfile.h"
#include "platform/imaging/PictureFile.h"
#include "platform/imaging/PictureTexts.h"
#include "support/ColourFixtures.h"
#include "support/JpegWriter.h"

namespace {

constexpr int kW = 48, kH = 32;  // 6 x 4 blocks of 8 x 8

// Saturated, mid and grey colours, one a block.
QRgb Swatch(int x, int y) {
    static const QRgb colours[24] = {
        qRgb(255, 0, 0),    qRgb(0, 255, 0),    qRgb(0, 0, 255),    qRgb(255, 255, 0),  qRgb(0, 255, 255),  qRgb(255, 0, 255),
        qRgb(200, 100, 100), qRgb(100, 200, 100), qRgb(100, 100, 200), qRgb(180, 140, 60), qRgb(60, 140, 180), qRgb(140, 60, 180),
        qRgb(0, 0, 0),      qRgb(32, 32, 32),   qRgb(64, 64, 64),   qRgb(128, 128, 128), qRgb(192, 192, 192), qRgb(255, 255, 255),
        qRgb(250, 220, 200), qRgb(30, 60, 20),   qRgb(90, 10, 30),   qRgb(10, 90, 160),  qRgb(230, 120, 10), qRgb(120, 230, 210)};
    return colours[(y / 8) * 6 + x / 8];
}

QImage Swatches() {
    QImage image(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) image.setPixel(x, y, Swatch(x, y));
    return image;
}

QByteArray SwatchJpeg() {
    return MakeJpeg({.width = kW, .height = kH, .quality = 100, .pixel = [](int x, int y) {
                         const QRgb c = Swatch(x, y);
                         return std::vector<uint8_t>{uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))};
                     }});
}

// Ink amounts a block (0 = none): the plain inks, black, and mixtures.
std::vector<uint8_t> Inks(int x, int y) {
    static const uint8_t inks[6][4] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0},
                                       {0, 0, 0, 128}, {0, 0, 0, 0},   {128, 64, 0, 32}};
    const uint8_t* k = inks[(y / 16) * 3 + x / 16];
    return {uint8_t(255 - k[0]), uint8_t(255 - k[1]), uint8_t(255 - k[2]), uint8_t(255 - k[3])};  // Adobe: inverted
}
QByteArray CmykJpeg() {
    return MakeJpeg({.input = JCS_CMYK, .stored = JCS_CMYK, .width = 48, .height = 32, .quality = 100, .pixel = Inks});
}

// The picture as libjpeg itself decodes it, for pixels that must come out
// as they always did.
QImage LibjpegDecoded(const QByteArray& jpeg) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&d);
    QImage image(int(d.output_width), int(d.output_height), QImage::Format_RGB32);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = image.scanLine(int(d.output_scanline));
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return image;
}

QImage Read(const QByteArray& bytes) { return platform::ReadPictureData(bytes, QStringLiteral("test")); }

// sRGB's curve, both ways, on 0-1.
double ToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
int FromLinear(double l) {
    l = std::clamp(l, 0.0, 1.0);
    return int(std::lround(255 * (l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055)));
}

// Display P3 to sRGB by the published matrix (both D65), not by Little CMS.
QRgb P3ToSrgb(QRgb c) {
    const double r = ToLinear(qRed(c) / 255.0), g = ToLinear(qGreen(c) / 255.0), b = ToLinear(qBlue(c) / 255.0);
    return qRgb(FromLinear(1.2249 * r - 0.2247 * g), FromLinear(-0.0420 * r + 1.0419 * g),
                FromLinear(-0.0197 * r - 0.0786 * g + 1.0979 * b));
}

// Numbers stored as linear light (gAMA 1.0) shown in sRGB.
QRgb LinearToSrgb(QRgb c) {
    return qRgb(FromLinear(qRed(c) / 255.0), FromLinear(qGreen(c) / 255.0), FromLinear(qBlue(c) / 255.0));
}

QByteArray Garbled(QByteArray profile) {
    // The header stands; the tag table points past the end.
    for (qsizetype i = 132; i < profile.size(); ++i) profile[i] = char(0xEE);
    return profile;
}

struct ColourCase {
    const char* name;
    std::function<QByteArray()> make;
    // The picture as decoded without any colour information.
    std::function<QImage()> stored;
    // What each stored pixel must become; none: exactly as stored.
    std::function<QRgb(QRgb)> shown;
    int tolerance = 0;
};

// Named by its name: gtest would otherwise print the bytes of the struct,
// padding included (valgrind reports them as uninitialised).
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

std::vector<ColourCase> ColourCases() {
    const auto jpegStored = [] { return LibjpegDecoded(SwatchJpeg()); };
    const auto jpegWith = [](std::function<QByteArray()> profile, int chunk = 65519, bool reversed = false) {
        return [=] { return WithJpegProfile(SwatchJpeg(), profile(), chunk, reversed); };
    };
    std::vector<ColourCase> v;
    v.push_back({"jpeg_untagged", SwatchJpeg, jpegStored, nullptr});
    v.push_back({"jpeg_srgb_profile", jpegWith(SrgbProfile), jpegStored, nullptr});
    v.push_back({"jpeg_channel_swap", jpegWith(ChannelSwapProfile), jpegStored, ChannelSwapped, 1});
    // A profile in many chunks, stored last first: reassembled by number.
    v.push_back({"jpeg_channel_swap_in_reversed_chunks", jpegWith(ChannelSwapProfile, 100, true), jpegStored, ChannelSwapped, 1});
    v.push_back({"jpeg_display_p3", jpegWith(DisplayP3Profile), jpegStored, P3ToSrgb, 2});
    v.push_back({"jpeg_damaged_profile", jpegWith([] { return Garbled(ChannelSwapProfile()); }), jpegStored, nullptr});
    v.push_back({"jpeg_profile_chunk_missing", [] {
                     QByteArray j = WithJpegProfile(SwatchJpeg(), ChannelSwapProfile(), 100);
                     const qsizetype second = j.indexOf("ICC_PROFILE", j.indexOf("ICC_PROFILE") + 1) - 4;
                     return j.left(second) + j.mid(second + 2 + 100 + 16);
                 }, jpegStored, nullptr});
    // A CMYK photo goes through its profile; without one, the plain inks.
    v.push_back({"jpeg_cmyk_profile", [] { return WithJpegProfile(CmykJpeg(), SwappingCmykProfile()); },
                 [] { return Read(CmykJpeg()); }, ChannelSwapped, 10});
    // PNG: iCCP, else sRGB, else gAMA (with cHRM).
    const auto pngStored = [] { return Swatches(); };
    v.push_back({"png_untagged", [] { return PngWithChunks(Swatches(), {}); }, pngStored, nullptr});
    v.push_back({"png_iccp_channel_swap", [] { return PngWithChunks(Swatches(), IccpChunk(ChannelSwapProfile())); },
                 pngStored, ChannelSwapped, 1});
    v.push_back({"png_srgb_chunk", [] { return PngWithChunks(Swatches(), SrgbChunk() + GamaChunk(100000)); }, pngStored, nullptr});
    v.push_back({"png_gamma_1", [] { return PngWithChunks(Swatches(), GamaChunk(100000)); }, pngStored, LinearToSrgb, 1});
    v.push_back({"png_gamma_of_srgb", [] { return PngWithChunks(Swatches(), GamaChunk(45455)); }, pngStored, nullptr});
    v.push_back({"png_profile_rules_over_gamma", [] {
                     return PngWithChunks(Swatches(), GamaChunk(100000) + IccpChunk(SrgbProfile()));
                 }, pngStored, nullptr});
    v.push_back({"png_damaged_profile", [] {
                     QByteArray broken = IccpChunk(ChannelSwapProfile());
                     broken[30] = char(broken[30] ^ 0x55);  // inside the zlib stream; the chunk's check sum fails
                     return PngWithChunks(Swatches(), broken);
                 }, pngStored, nullptr});
    v.push_back({"png_unreadable_profile", [] { return PngWithChunks(Swatches(), IccpChunk(Garbled(ChannelSwapProfile()))); },
                 pngStored, nullptr});
    // BMP version 5 with an embedded profile.
    v.push_back({"bmp5_channel_swap", [] { return Bmp5WithProfile(Swatches(), ChannelSwapProfile()); }, pngStored, ChannelSwapped, 1});
    v.push_back({"bmp5_damaged_profile", [] { return Bmp5WithProfile(Swatches(), Garbled(ChannelSwapProfile())); }, pngStored, nullptr});
    return v;
}

class ColourProfiles : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourProfiles, ShownInSrgbFromFileMemoryAndPreview) {
    const ColourCase& c = GetParam();
    const QByteArray bytes = c.make();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QImage stored = c.stored();
    const QImage fromFile = platform::ReadPictureFile(path, platform::PictureKind::Unknown);
    ASSERT_EQ(fromFile.size(), stored.size());
    EXPECT_EQ(Read(bytes), fromFile);
    EXPECT_EQ(platform::ReadPreview(path, 100, 100), fromFile);
    if (!c.shown) {
        EXPECT_EQ(fromFile, stored.convertToFormat(QImage::Format_RGB32));
        return;
    }
    int far = 0;
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < stored.width(); ++x) {
            const QRgb was = stored.pixel(x, y), want = c.shown(was), got = fromFile.pixel(x, y);
            ASSERT_EQ(qAlpha(got), 255);
            ASSERT_NEAR(qRed(got), qRed(want), c.tolerance) << x << "," << y;
            ASSERT_NEAR(qGreen(got), qGreen(want), c.tolerance) << x << "," << y;
            ASSERT_NEAR(qBlue(got), qBlue(want), c.tolerance) << x << "," << y;
            far += std::abs(qRed(got) - qRed(was)) + std::abs(qGreen(got) - qGreen(was)) + std::abs(qBlue(got) - qBlue(was)) > 30;
        }
    EXPECT_GT(far, 0) << "the profile moves no colour far";
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourProfiles, ::testing::ValuesIn(ColourCases()),
                         [](const ::testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

// The converted pixels are sRGB: a PNG saved from them names no other
// profile, and reads back as they are.
TEST(ColourProfiles, SavedPngHoldsTheShownPixels) {
    QTemporaryDir dir;
    const QImage shown = Read(PngWithChunks(Swatches(), IccpChunk(ChannelSwapProfile())));
    const QString path = dir.filePath(QStringLiteral("saved.png"));
    platform::WritePngFile(shown, path);
    EXPECT_EQ(platform::ReadPictureFile(path, platform::PictureKind::Png), shown);
    EXPECT_FALSE(QImage(path).colorSpace().isValid());
}

// Large pictures are converted on a thread of their own while the decoder
// goes on: a photo of this size (and larger) takes that way.
constexpr int kLargeW = 2048, kLargeH = 1024;
static_assert(int64_t(kLargeW) * kLargeH >= platform::RowConversion::kThreadPixels);

QImage LargeGradient() {
    QImage image(kLargeW, kLargeH, QImage::Format_RGB32);
    for (int y = 0; y < kLargeH; ++y)
        for (int x = 0; x < kLargeW; ++x) image.setPixel(x, y, qRgb(x * 255 / kLargeW, y * 255 / kLargeH, (x ^ y) & 0xFF));
    return image;
}

QByteArray LargeP3Jpeg() {
    const QImage picture = LargeGradient();
    return WithJpegProfile(MakeJpeg({.width = kLargeW, .height = kLargeH, .quality = 90, .pixel = [&](int x, int y) {
                                         const QRgb c = picture.pixel(x, y);
                                         return std::vector<uint8_t>{uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))};
                                     }}),
                           DisplayP3Profile());
}

// Rows handed over in uneven steps come out as the whole picture converted
// at once; a conversion dropped half-way stops its thread and leaves.
TEST(RowConversion, ThreadConvertsEveryRowAsTheWholeAtOnce) {
    const auto p3 = platform::ColourConversion::FromIcc(DisplayP3Profile(), platform::DecodedPixels::Rgb);
    ASSERT_TRUE(p3.Converts());
    QImage want = LargeGradient();
    p3.ConvertImage(&want);
    for (const bool finish : {true, false}) {
        QImage rows = LargeGradient();
        platform::RowConversion converted(p3, rows.bits(), rows.bytesPerLine(), rows.width(), rows.height());
        EXPECT_EQ(converted.Threaded(), std::thread::hardware_concurrency() >= 2);
        for (int decoded = 0; decoded < (finish ? kLargeH : kLargeH / 3); decoded += 7) converted.RowsDecoded(decoded);
        if (!finish) continue;  // the destructor stops the thread
        converted.Finish();
        EXPECT_EQ(rows, want);
    }
    // A small picture is converted as its rows come, without a thread.
    QImage small = Swatches();
    platform::RowConversion inline_(p3, small.bits(), small.bytesPerLine(), small.width(), small.height());
    EXPECT_FALSE(inline_.Threaded());
    inline_.RowsDecoded(16);
    EXPECT_NE(small.pixel(0, 8), Swatches().pixel(0, 8));  // a dull red, brighter in sRGB
    EXPECT_EQ(small.pixel(0, 24), Swatches().pixel(0, 24));
}

// The last pixels of a row, fewer than a processor's vector holds, convert
// as the same pixels do inside a row.
TEST(ColourProfiles, RowEndsConvertAsRowMiddles) {
    const auto p3 = platform::ColourConversion::FromIcc(DisplayP3Profile(), platform::DecodedPixels::Rgb);
    // Mid colours, every one moved by the conversion (saturated primaries
    // would stay where sRGB clips them).
    QImage wide(48, 4, QImage::Format_RGB32);
    for (int y = 0; y < wide.height(); ++y)
        for (int x = 0; x < wide.width(); ++x) wide.setPixel(x, y, qRgb(40 + 4 * x, 200 - 3 * x, 90 + 20 * y));
    for (const int width : {1, 7, 15, 17, 37}) {
        QImage middles = wide, ends = wide.copy(0, 0, width, wide.height());
        p3.ConvertImage(&middles);
        p3.ConvertImage(&ends);
        EXPECT_EQ(ends, middles.copy(0, 0, width, wide.height())) << width;
    }
}

// A large Display P3 photo read whole, and damaged in the middle of its
// scan data while the thread converts: the damage is told, nothing hangs or
// crashes (run under valgrind or a thread sanitizer to see the thread
// joined on every way out).
TEST(ColourProfiles, LargePhotoConvertedWhileDecodingAndDamageToldCleanly) {
    const QByteArray jpeg = LargeP3Jpeg();
    QImage want = LibjpegDecoded(jpeg);
    platform::ColourConversion::FromIcc(DisplayP3Profile(), platform::DecodedPixels::Rgb).ConvertImage(&want);
    EXPECT_EQ(Read(jpeg), want);

    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    ASSERT_GT(scan, 0);
    const qsizetype middle = scan + (jpeg.size() - scan) * 6 / 10;
    struct Damage {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    QByteArray garbled = jpeg;
    for (qsizetype i = middle; i < middle + 4000; ++i) garbled[i] = char((i * 131) & 0x7F);
    const Damage damages[] = {
        {"cut in the middle", jpeg.left(middle), platform::TruncatedPictureText(platform::PictureKind::Jpeg)},
        {"end marker in the middle", jpeg.left(middle) + QByteArray("\xFF\xD9", 2), platform::TruncatedPictureText(platform::PictureKind::Jpeg)},
        // Told as damaged or as cut, as the decoder reads it: either is right.
        {"scan data garbled", garbled, {}},
    };
    for (const Damage& d : damages) {
        try {
            Read(d.bytes);
            ADD_FAILURE() << d.name << ": read as a picture";
        } catch (const platform::Error& e) {
            if (d.text.isEmpty())
                EXPECT_TRUE(e.Message() == platform::DamagedPictureText(platform::PictureKind::Jpeg) ||
                            e.Message() == platform::TruncatedPictureText(platform::PictureKind::Jpeg))
                    << d.name;
            else
                EXPECT_EQ(e.Message(), d.text) << d.name;
        }
    }
}

}  // namespace
