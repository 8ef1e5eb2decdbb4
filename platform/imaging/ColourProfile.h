#pragma once
// Colour profiles, below the decoders: a picture whose file says in which
// colours its numbers are meant (an embedded ICC profile, PNG's gamma and
// primaries, HEIF's primaries and transfer) is brought to sRGB, the colours
// the screen and the saved files assume, with Little CMS and the perceptual
// intent, as colour-managed viewers do. Pixels are converted in place, a few
// rows at a time, as a decoder fills them.
//
// A file without colour information, or one whose profile is sRGB in all
// but name (no colour moves by more than one level), is left exactly as
// decoded. A profile Little CMS cannot read, or one for other pixels than
// the picture has (a CMYK profile on an RGB picture), is ignored.
//
// Conversions are kept for the profiles met last, so that a series of
// photos from one camera builds its conversion once. A conversion may be
// used from several threads at once.

#include <QByteArray>
#include <QImage>
#include <atomic>
#include <memory>
#include <thread>

namespace platform {

// What the decoded pixels a conversion starts from hold.
enum class DecodedPixels {
    Rgb,          // Format_RGB32 rows
    Grey,         // Format_RGB32 rows of greys (a grey or an RGB profile fits)
    Cmyk,         // 4 bytes a pixel, the amount of each ink (255 full ink)
    CmykInverted  // the same, stored inverted (Adobe's files: 255 no ink)
};

// PNG's colour chunks short of a profile: gAMA and cHRM.
struct PngGamma {
    double gamma = 0;  // the file's gamma (0.45455 for 1/2.2); 0 when absent
    bool hasChromaticities = false;
    double white[2] = {}, red[2] = {}, green[2] = {}, blue[2] = {};  // x, y
};

// Primaries and transfer as ITU-T H.273 numbers them (HEIF's nclx box).
struct CodedColours {
    int primaries = 2;  // 1 BT.709 / sRGB, 2 unspecified, 9 BT.2020, 12 Display P3, ...
    int transfer = 2;   // 1 BT.709, 8 linear, 13 sRGB, ...
    double red[2] = {}, green[2] = {}, blue[2] = {}, white[2] = {};  // x, y, as the primaries say
};

class ColourConversion {
public:
    // None: the pixels stay as decoded.
    ColourConversion() = default;

    // From an embedded ICC profile, for pixels that hold `pixels`.
    static ColourConversion FromIcc(const QByteArray& profile, DecodedPixels pixels);
    // From PNG's gAMA (and cHRM when given with it). A gamma of 1/2.2 with
    // sRGB's primaries (or none given) is sRGB as PNG writers mean it.
    static ColourConversion FromPngGamma(const PngGamma& chunks);
    // From HEIF's coded primaries and transfer; sRGB's primaries with an
    // sRGB-like transfer convert nothing.
    static ColourConversion FromCodedColours(const CodedColours& colours);

    // False when there is nothing to do.
    bool Converts() const { return transform_ != nullptr; }
    // True for conversions from CMYK (ConvertCmykRow); the others convert
    // Format_RGB32 rows in place.
    bool FromCmyk() const;

    // Converts `rows` rows of `width` Format_RGB32 pixels in place, starting
    // at `first`, every pixel kept opaque.
    void ConvertRows(uchar* first, qsizetype bytesPerLine, int width, int rows) const;
    // The whole of a Format_RGB32 `image`, in place.
    void ConvertImage(QImage* image) const;
    // One row of `width` CMYK pixels to opaque Format_RGB32 pixels.
    void ConvertCmykRow(const uchar* cmyk, uchar* out, int width) const;

    struct Transform;

private:
    explicit ColourConversion(std::shared_ptr<const Transform> t) : transform_(std::move(t)) {}
    std::shared_ptr<const Transform> transform_;
};

// The conversion of a picture's rows while its decoder goes on with the
// next ones. A decoder hands over the rows it has finished (RowsDecoded);
// for a large picture on a machine with more than one processor a thread of
// its own converts them in place, band by band, else they are converted at
// once, while still in the cache. Finish converts what the thread has not
// yet begun, beside it, and returns when every row is converted (a thread
// kept waiting by a busy machine does not hold the picture up); a decoder
// that fails stops the thread by destroying this object, which must
// therefore go before the rows it converts do. One decoder thread calls the
// members; the rows handed over are not touched by it again.
class RowConversion {
public:
    // Pictures of at least this many pixels are converted on a thread;
    // smaller ones (previews among them) as their rows come.
    static constexpr int64_t kThreadPixels = int64_t(1) << 21;

    RowConversion(const ColourConversion& colours, uchar* bits, qsizetype bytesPerLine, int width, int height);
    ~RowConversion();
    RowConversion(const RowConversion&) = delete;
    RowConversion& operator=(const RowConversion&) = delete;

    // Rows 0 to `rows` - 1 are decoded and will not change.
    void RowsDecoded(int rows);
    // Every row decoded; converts what is left and returns once all are.
    void Finish();
    // True while a thread converts (for tests).
    bool Threaded() const { return worker_.joinable(); }

private:
    void Work();
    void Convert(int from, int to) const;
    // Claims the next band of rows to convert; false when none is left.
    bool Claim(int* from, int* to);
    void Stop();

    // Handed over to the thread: the rows decoded, or kStop.
    static constexpr int kStop = -1;
    // Rows handed over and converted at a time: a band of a 4000-pixel
    // picture is a quarter of a megabyte, still in the cache when the
    // thread gets it.
    static constexpr int kBandRows = 16;

    ColourConversion colours_;
    uchar* bits_;
    qsizetype bytesPerLine_;
    int width_, height_;
    int handedOver_ = 0;  // rows handed over (or converted, without a thread)
    std::atomic<int> decoded_{0};
    std::atomic<int> nextBand_{0};  // the first row of the band to be claimed next
    std::thread worker_;
};

}  // namespace platform
