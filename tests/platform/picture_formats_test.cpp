// The tables of cases in this file are laid out by hand.
// clang-format off
// The formats phones and browsers make (HEIC, WebP, GIF, TIFF) read by
// their content whatever their name says, and the files the readers refuse
// with texts of their own (JPEG kinds the decoder does not read, empty
// files).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTransform>
#include <functional>

#include <libheif/heif.h>

#include "platform/core/Error.h"
#include "platform/imaging/PictureFile.h"
#include "support/ColourFixtures.h"
#include "support/JpegWriter.h"

namespace {

// At 48 by 32 there are three columns and two rows of 16-pixel blocks, so the index (y / 16) * 3 +
// x / 16 in Block stays within 0..5; a larger size would index past the six colours.
constexpr int kW = 48, kH = 32;

// Six flat blocks of 16 x 16, and a translucent variant.
QRgb Block(int x, int y) {
    static const QRgb colours[6] = {qRgb(220, 30, 40), qRgb(30, 200, 60), qRgb(40, 50, 210),
                                    qRgb(240, 230, 40), qRgb(255, 255, 255), qRgb(0, 0, 0)};
    // For example, pixel (20, 17) is in row 1, column 1, which gives index 4, the white block.
    return colours[(y / 16) * 3 + x / 16];
}
QImage Blocks() {
    QImage image(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) image.setPixel(x, y, Block(x, y));
    return image;
}
// The left column clear, the middle half covered, the right opaque.
QImage Translucent() {
    QImage image(kW, kH, QImage::Format_ARGB32);
    // Alpha is set from x alone: 0 below 16, 128 from 16 to 31, and 255 from 32 on. The RGB stays
    // the block's, so (20, 5) is green at alpha 128.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) image.setPixel(x, y, (Block(x, y) & 0xFFFFFF) | uint32_t(x < 16 ? 0 : x < 32 ? 128 : 255) << 24);
    return image;
}

// Encodes the image in memory with Qt's writer for format. A quality of -1 leaves the plugin's
// default, and turned is handed to the writer as transformation metadata.
QByteArray Written(const QImage& image, const char* format, int quality = -1,
                   QImageIOHandler::Transformations turned = QImageIOHandler::TransformationNone) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setTransformation(turned);
    // A failed write is reported here, but the bytes are still returned, so the case also fails
    // when it is read.
    if (!writer.write(image)) ADD_FAILURE() << "Qt could not write " << format << ": " << writer.errorString().toStdString();
    return bytes;
}

// A GIF of `frames` (at most 256 colours each, the first colour of each
// palette transparent when `clearIndex0`), coded with a new table code
// after every few literals so that all codes stay 9 bits wide.
QByteArray Gif(const std::vector<QImage>& frames, bool clearIndex0 = false) {
    // Every frame is taken to be the size of the first. The screen descriptor has a packed byte of
    // zero, so there is no global colour table, and background and aspect are zero.
    const int w = frames[0].width(), h = frames[0].height();
    // Little-endian 16-bit values: 48 becomes the bytes 0x30, 0x00.
    auto le16 = [](int v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8)); };
    QByteArray out = "GIF89a" + le16(w) + le16(h) + QByteArray("\x00\x00\x00", 3);
    for (const QImage& frame : frames) {
        std::vector<QRgb> palette;
        std::vector<int> index;
        // With clearIndex0, entry 0 is reserved first, so every fully transparent pixel maps to
        // index 0, the index the control extension below marks transparent.
        if (clearIndex0) palette.push_back(0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb c = frame.pixel(x, y);
                // All fully transparent pixels collapse to the one key 0 whatever their RGB. Other
                // pixels are forced opaque, so a half-covered pixel keeps only its RGB.
                const QRgb key = qAlpha(c) == 0 ? 0 : (c | 0xFF000000u);
                auto found = std::find(palette.begin(), palette.end(), key);
                // The search is linear, and each new key gets the next index. Callers must keep a
                // frame to 256 keys, since indices go out as 9-bit literals into a 256-entry
                // table.
                if (found == palette.end()) found = palette.insert(palette.end(), key);
                index.push_back(int(found - palette.begin()));
            }
        // Pads the table to exactly 256 entries with opaque black, matching the size the
        // descriptor declares.
        palette.resize(256, 0xFF000000u);
        // Graphic control extension: the transparency flag is set only with clearIndex0, the delay
        // is 10 hundredths, the transparent index is 0, then the block terminator.
        out += QByteArray("\x21\xF9\x04", 3) + QByteArray(1, char(clearIndex0 ? 1 : 0)) + le16(10) + QByteArray("\x00\x00", 2);
        // Image descriptor at (0, 0) covering the whole frame; 0x87 means a local table is present
        // with 2^(7+1) = 256 entries.
        out += "\x2C" + le16(0) + le16(0) + le16(w) + le16(h) + QByteArray(1, char(0x87));  // local table of 256
        for (QRgb c : palette) out += QByteArray(1, char(qRed(c))) + char(qGreen(c)) + char(qBlue(c));
        // LZW: minimum code size 8, clear 256, end 257, literals 9 bits.
        QByteArray data;
        uint32_t acc = 0;
        int bits = 0;
        // Packs each 9-bit code least-significant bit first and flushes whole bytes. At most 7
        // bits are left between calls, so the 32-bit accumulator cannot overflow.
        auto put = [&](int code) {
            acc |= uint32_t(code) << bits;
            bits += 9;
            while (bits >= 8) data += char(acc & 0xFF), acc >>= 8, bits -= 8;
        };
        put(256);
        for (size_t i = 0; i < index.size(); ++i) {
            // A clear comes before index 249, 499 and so on, so at most 250 literals follow any
            // clear. The decoder's table therefore grows to at most 258 + 249 = 507 entries, under
            // the 512 at which it would expect 10-bit codes.
            if (i % 250 == 249) put(256);
            put(index[i]);
        }
        // The end code closes the stream, and any leftover bits go out in one final byte padded
        // with zeros.
        put(257);
        if (bits) data += char(acc & 0xFF);
        // The LZW minimum code size byte, which fixes clear at 256 and end at 257.
        out += QByteArray(1, char(8));
        // Splits the data into sub-blocks of at most 255 bytes, each led by its length; 600 bytes
        // become 255, 255 and 90.
        for (qsizetype at = 0; at < data.size(); at += 255) out += char(std::min<qsizetype>(255, data.size() - at)) + data.mid(at, 255);
        // A zero-length sub-block ends the frame's data; the ';' added at the end is the file
        // trailer.
        out += QByteArray(1, '\0');
    }
    return out + ";";
}

// What translucent input must look like when read: the library's own composition onto white.
QImage Over(const QImage& translucent) { return platform::ComposeOnWhite(translucent); }

// One parameter row. make builds the file's bytes, fileName has an extension that disagrees with
// kind, and shown builds the pixels every reader must return.
struct FormatCase {
    const char* name;
    const char* fileName;  // a name that tells another kind
    platform::PictureKind kind;
    std::function<QByteArray()> make;
    std::function<QImage()> shown;
};

// Named by its name: gtest would otherwise print the bytes of the struct,
// padding included (valgrind reports them as uninitialised).
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// Encoding runs inside the lambdas, so the bytes are built when a test calls make, not when the
// suite is instantiated.
std::vector<FormatCase> FormatCases() {
    using K = platform::PictureKind;
    std::vector<FormatCase> v;
    // Quality 100 with exact equality to Blocks: a single changed pixel fails the case.
    v.push_back({"webp_lossless", "photo.bmp", K::Webp, [] { return Written(Blocks(), "webp", 100); }, Blocks});
    v.push_back({"webp_translucent_over_white", "photo.png", K::Webp, [] { return Written(Translucent(), "webp", 100); },
                 [] { return Over(Translucent()); }});
    // A file name with no extension at all.
    v.push_back({"webp_profile", "photo", K::Webp, [] {
                     QImage tagged = Blocks();
                     // The expected image is each block colour passed through ChannelSwapped, so
                     // the case passes only if the reader applies the embedded profile.
                     tagged.setColorSpace(QColorSpace::fromIccProfile(ChannelSwapProfile()));
                     return Written(tagged, "webp", 100);
                 }, [] {
                     QImage swapped = Blocks();
                     for (int y = 0; y < kH; ++y)
                         for (int x = 0; x < kW; ++x) swapped.setPixel(x, y, ChannelSwapped(Block(x, y)));
                     return swapped;
                 }});
    // The second frame is mirrored and so differs from the first; equality with Blocks shows that
    // only the first frame is shown.
    v.push_back({"gif_first_frame", "anim.jpg", K::Gif, [] { return Gif({Blocks(), Blocks().mirrored(true, false)}); }, Blocks});
    // GIF transparency is only on or off, so the middle column is made opaque before encoding. The
    // left column keeps alpha 0 and maps to index 0, so the expected image is white there and
    // shows the block colours elsewhere.
    v.push_back({"gif_clear_over_white", "anim.bmp", K::Gif, [] {
                     QImage clear = Translucent();
                     for (int y = 0; y < kH; ++y)
                         for (int x = 16; x < 32; ++x) clear.setPixel(x, y, clear.pixel(x, y) | 0xFF000000u);
                     return Gif({clear}, true);
                 }, [] {
                     QImage shown = Blocks();
                     for (int y = 0; y < kH; ++y)
                         for (int x = 0; x < 16; ++x) shown.setPixel(x, y, qRgb(255, 255, 255));
                     return shown;
                 }});
    v.push_back({"tiff_plain", "scan.png", K::Tiff, [] { return Written(Blocks(), "tiff"); }, Blocks});
    // The rotation travels as metadata. The expected image is Blocks turned 90 degrees, which is
    // 32 by 48.
    v.push_back({"tiff_turned_by_its_tag", "scan.jpg", K::Tiff, [] {
                     return Written(Blocks(), "tiff", -1, QImageIOHandler::TransformationRotate90);
                 }, [] { return Blocks().transformed(QTransform().rotate(90)); }});
    v.push_back({"tiff_profile", "scan", K::Tiff, [] {
                     QImage tagged = Blocks();
                     tagged.setColorSpace(QColorSpace::fromIccProfile(ChannelSwapProfile()));
                     return Written(tagged, "tiff");
                 }, [] {
                     QImage swapped = Blocks();
                     for (int y = 0; y < kH; ++y)
                         for (int x = 0; x < kW; ++x) swapped.setPixel(x, y, ChannelSwapped(Block(x, y)));
                     return swapped;
                 }});
    return v;
}

// Writes bytes under name in dir. A failed open or a short write is reported, and the path is
// returned anyway.
QString WriteIn(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) ADD_FAILURE() << "cannot write " << name.toStdString();
    return path;
}

class PictureFormats : public ::testing::TestWithParam<FormatCase> {};

// Kind must come from content despite the name. The first 16 bytes must be enough to judge the
// data readable. Each assumed kind must read the same RGB32 pixels. A 100 by 100 preview, larger
// than the picture, returns it at full size. A 12 by 12 preview keeps the aspect: 48x32 gives
// 12x8, and the turned TIFF's 32x48 gives 8x12.
TEST_P(PictureFormats, ReadByContentWhateverTheName) {
    const FormatCase& c = GetParam();
    QTemporaryDir dir;
    const QByteArray bytes = c.make();
    const QString path = WriteIn(dir, QString::fromLatin1(c.fileName), bytes);
    EXPECT_EQ(platform::ReadPictureKind(path), c.kind);
    EXPECT_TRUE(platform::IsReadablePictureData(bytes.left(16)));
    // The expected image is converted to RGB32, the format the readers must return, so the
    // comparison is like for like.
    const QImage shown = c.shown().convertToFormat(QImage::Format_RGB32);
    // Whatever kind the name makes the caller assume.
    for (auto assumed : {platform::PictureKind::Bmp, platform::PictureKind::Jpeg, platform::PictureKind::Unknown}) {
        const QImage read = platform::ReadPictureFile(path, assumed);
        EXPECT_EQ(read.format(), QImage::Format_RGB32);
        EXPECT_EQ(read, shown);
    }
    EXPECT_EQ(platform::ReadPictureData(bytes, QStringLiteral("clip")), shown);
    QSize full;
    EXPECT_EQ(platform::ReadPreview(path, 100, 100, &full), shown);
    EXPECT_EQ(full, shown.size());
    EXPECT_EQ(platform::ReadPreview(path, 12, 12).size(), shown.size().scaled(12, 12, Qt::KeepAspectRatio));
}

// Each test is named after its case's name field, so those names must stay unique and fit gtest's
// rules for names.
INSTANTIATE_TEST_SUITE_P(Kinds, PictureFormats, ::testing::ValuesIn(FormatCases()),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// A HEIC file as a phone writes one: HEVC-coded, stored lying with a
// rotation to stand it up, a colour profile. Made here with libheif's own
// encoder.
QByteArray Heic(const QImage& picture, heif_orientation orientation, const QByteArray& profile) {
    // If libheif has no HEVC encoder, the context is freed and empty bytes are returned; the HEIC
    // test treats that as a skip.
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
        heif_context_free(context);
        return {};
    }
    // Quality 95 is lossy, which is why the test compares with a tolerance.
    heif_encoder_set_lossy_quality(encoder, 95);
    heif_image* image = nullptr;
    // One interleaved 8-bit RGB plane. Rows are addressed through stride, which may exceed 3 *
    // width.
    heif_image_create(picture.width(), picture.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, picture.width(), picture.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            uint8_t* p = plane + y * stride + 3 * x;
            p[0] = uint8_t(qRed(c)), p[1] = uint8_t(qGreen(c)), p[2] = uint8_t(qBlue(c));
        }
    // An empty profile attaches none; otherwise the bytes are attached raw under the type "prof".
    if (!profile.isEmpty()) heif_image_set_raw_color_profile(image, "prof", profile.constData(), size_t(profile.size()));
    heif_encoding_options* options = heif_encoding_options_alloc();
    // The test expects the decoded picture to be Blocks turned by the transform matching this
    // orientation.
    options->image_orientation = orientation;
    heif_context_encode_image(context, image, encoder, options, nullptr);
    heif_encoding_options_free(options);
    heif_encoder_release(encoder);
    heif_image_release(image);
    QByteArray bytes;
    // A version-1 writer whose callback appends each chunk to the QByteArray passed as its user
    // data.
    heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* out) {
                           static_cast<QByteArray*>(out)->append(static_cast<const char*>(data), qsizetype(size));
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                       }};
    heif_context_write(context, &writer, &bytes);
    heif_context_free(context);
    return bytes;
}

// For each row: the kind is HEIF from content whatever the name, and a read that assumes BMP still
// works. The size matches Blocks turned as the row says. Data and preview reads equal the file
// read, and the block centres match within 12.
TEST(HeicPictures, StandUpAndShowTheirProfileWhateverTheName) {
    struct Case {
        const char* name;
        heif_orientation orientation;
        QByteArray profile;
        QTransform turn;
        std::function<QRgb(QRgb)> shown;
    };
    const auto same = [](QRgb c) { return c; };
    // Each row pairs an orientation with the transform that gives the expected picture, and a
    // profile with the colour mapping it should cause.
    const std::vector<Case> cases = {
        {"upright.bmp", heif_orientation_normal, {}, QTransform(), same},
        {"portrait.jpg", heif_orientation_rotate_90_cw, {}, QTransform().rotate(90), same},
        {"upside_down", heif_orientation_rotate_180, {}, QTransform().rotate(180), same},
        {"swapped.png", heif_orientation_normal, ChannelSwapProfile(), QTransform(), ChannelSwapped},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = Heic(Blocks(), c.orientation, c.profile);
        // GTEST_SKIP inside the loop ends the whole test at the first empty result.
        if (bytes.isEmpty()) GTEST_SKIP() << "libheif has no HEVC encoder here";
        const QString path = WriteIn(dir, QString::fromLatin1(c.name), bytes);
        EXPECT_EQ(platform::ReadPictureKind(path), platform::PictureKind::Heif);
        const QImage read = platform::ReadPictureFile(path, platform::PictureKind::Bmp);
        const QImage stands = Blocks().transformed(c.turn);
        // Stops the case before the sampling below could index past a picture of the wrong size.
        ASSERT_EQ(read.size(), stands.size());
        EXPECT_EQ(platform::ReadPictureData(bytes, QStringLiteral("clip")), read);
        EXPECT_EQ(platform::ReadPreview(path, 100, 100), read);
        // Lossy coding: the middle of each block.
        for (int y = 4; y < read.height(); y += 8)
            for (int x = 4; x < read.width(); x += 8) {
                // Samples fall at 4, 12, 20 and so on, each at least 4 pixels from a block edge;
                // 12 and 20 sit on either side of the boundary at 16.
                const QRgb want = c.shown(stands.pixel(x, y)), got = read.pixel(x, y);
                EXPECT_NEAR(qRed(got), qRed(want), 12) << x << "," << y;
                EXPECT_NEAR(qGreen(got), qGreen(want), 12) << x << "," << y;
                EXPECT_NEAR(qBlue(got), qBlue(want), 12) << x << "," << y;
            }
    }
}

// ------------------------------------------------------------ refusals

// A baseline file made over into another kind by its frame marker and
// sample depth: the library refuses it at its header, as it refuses a
// real one of that kind.
QByteArray WithFrame(QByteArray jpeg, uchar marker, uchar precision) {
    // Finds the first baseline frame header. The byte after 0xFF is the frame type, and after the
    // 2-byte length, sof + 4 is the sample precision. The input must contain such a header.
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    jpeg[sof + 1] = char(marker);
    jpeg[sof + 4] = char(precision);
    return jpeg;
}

// A progressive file whose first scan (the DC values) comes again and
// again: each repeat decodes as the first did, so only their number is
// wrong.
QByteArray WithScansRepeated(const QByteArray& jpeg, int times) {
    // The span from the first scan header up to the second is the whole first scan. It is inserted
    // times more, so 1001 gives the first scan 1002 times.
    const qsizetype first = jpeg.indexOf("\xFF\xDA");
    const qsizetype second = jpeg.indexOf("\xFF\xDA", first + 2);
    return jpeg.left(second) + jpeg.mid(first, second - first).repeated(times) + jpeg.mid(second);
}

TEST(PictureRefusals, KindsNotReadAndEmptyFilesAreToldAsSuch) {
    // Baseline and progressive files built from the same pixel function.
    const QByteArray jpeg = MakeJpeg({.pixel = [](int x, int y) {
        return std::vector<uint8_t>{uint8_t(x * 5), uint8_t(y * 7), uint8_t(x ^ y)};
    }});
    const QByteArray progressive = MakeJpeg({.progressive = true, .pixel = [](int x, int y) {
        return std::vector<uint8_t>{uint8_t(x * 5), uint8_t(y * 7), uint8_t(x ^ y)};
    }});
    // An empty text means the message is not checked. formatFailure is what IsPictureFormatFailure
    // must return: false for the empty files, true for the rest.
    struct Case {
        const char* name;
        QByteArray bytes;
        platform::PictureKind assumed;
        QString text;
        bool formatFailure;
    };
    using K = platform::PictureKind;
    // The rows pin some messages as literal text and take others from the library's text
    // functions; the literals must match those functions exactly.
    const std::vector<Case> cases = {
        {"twelve_bit.jpg", WithFrame(jpeg, 0xC1, 12), K::Jpeg, QStringLiteral("12 ビットの JPEG には対応していません（読めるのは 8 ビットの JPEG です）"), true},
        {"twelve_bit_progressive.jpg", WithFrame(jpeg, 0xC2, 12), K::Jpeg, platform::UnsupportedJpegPrecisionText(12), true},
        {"lossless.jpg", WithFrame(jpeg, 0xC3, 8), K::Jpeg, platform::UnsupportedJpegProcessText(), true},
        {"many_scans.jpg", WithScansRepeated(progressive, 1001), K::Jpeg,
         QStringLiteral("走査の数が多すぎる JPEG には対応していません（読めるのは 1000 走査まで）"), true},
        {"empty.bmp", QByteArray(), K::Bmp, QStringLiteral("ファイルが空です（0 バイト）"), false},
        {"empty.jpg", QByteArray(), K::Jpeg, platform::EmptyPictureText(), false},
        {"empty.heic", QByteArray(), K::Heif, platform::EmptyPictureText(), false},
        {"not_a_picture", QByteArray("just text"), K::Unknown, platform::DamagedPictureText(K::Unknown), true},
        {"not_a_heic.heic", QByteArray("just text"), K::Heif, QStringLiteral("HEIF ファイルではないか、壊れています"), true},
        {"not_a_webp.webp", QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) + QByteArray(4, '\0'), K::Webp, platform::DamagedPictureText(K::Webp), true},
        {"cut_heic.heic", Heic(Blocks(), heif_orientation_normal, {}).left(300), K::Heif, QString(), true},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteIn(dir, QString::fromLatin1(c.name), c.bytes);
        QString message;
        // ReadPictureFile must throw platform::Error. Returning normally fails the case, and the
        // caught message is kept for the checks below.
        try {
            platform::ReadPictureFile(path, c.assumed);
            ADD_FAILURE() << "read as a picture";
        } catch (const platform::Error& e) {
            message = e.Message();
        }
        if (!c.text.isEmpty()) {
            EXPECT_EQ(message, c.text);
        }
        EXPECT_EQ(platform::IsPictureFormatFailure(message), c.formatFailure) << message.toStdString();
        // Data reading is checked only where the assumed kind is known, there are bytes, and
        // PictureKindOf recognises them; "not_a_picture" is excluded by its Unknown kind and the
        // empty files by their size.
        if (c.assumed != K::Unknown && !c.bytes.isEmpty() && platform::PictureKindOf(c.bytes) != K::Unknown) {
            EXPECT_THROW(platform::ReadPictureData(c.bytes, {}), platform::Error);
        }
        // For every refused file, a preview returns a null image instead of throwing.
        EXPECT_TRUE(platform::ReadPreview(path, 100, 100).isNull());
    }
    // Reading empty data, with no name given, must throw as well.
    EXPECT_THROW(platform::ReadPictureData(QByteArray(), {}), platform::Error);
}

}  // namespace
