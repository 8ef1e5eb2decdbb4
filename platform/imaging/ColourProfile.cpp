#include "platform/imaging/ColourProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include <lcms2.h>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "TYPE_BGRA_8 matches Format_RGB32 only on little-endian machines");

namespace platform {

struct ColourConversion::Transform {
    cmsHTRANSFORM handle = nullptr;
    bool cmyk = false;
    Transform(cmsHTRANSFORM h, bool fromCmyk) : handle(h), cmyk(fromCmyk) {}
    ~Transform() { cmsDeleteTransform(handle); }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
};

namespace {

using TransformPtr = std::shared_ptr<const ColourConversion::Transform>;

// Format_RGB32 rows holding greys, read by their first byte (blue, equal to
// the others) for a grey profile.
constexpr cmsUInt32Number kGrey32 = COLORSPACE_SH(PT_GRAY) | EXTRA_SH(3) | CHANNELS_SH(1) | BYTES_SH(1);
// No one-pixel cache, so that threads can share a transform; the finer
// precalculation keeps table-based profiles within a level of the exact
// result.
constexpr cmsUInt32Number kFlags = cmsFLAGS_NOCACHE | cmsFLAGS_HIGHRESPRECALC;

// How many conversions are kept for the profiles met last.
constexpr size_t kKeptConversions = 6;
// Profiles larger than this are not a picture's (printer profiles reach a
// few megabytes).
constexpr qsizetype kMaxProfileBytes = qsizetype(32) << 20;

// sRGB as its standard defines it.
constexpr double kSrgbWhite[2] = {0.3127, 0.3290};
constexpr double kSrgbRed[2] = {0.64, 0.33}, kSrgbGreen[2] = {0.30, 0.60}, kSrgbBlue[2] = {0.15, 0.06};

struct Profile {
    cmsHPROFILE handle;
    explicit Profile(cmsHPROFILE h) : handle(h) {}
    ~Profile() {
        if (handle) cmsCloseProfile(handle);
    }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
};

// True when the transform moves some colour by more than one level: sampled
// on every grey, every level of each primary and a lattice of 16 levels a
// channel. Profiles that stay within a level (sRGB written by another
// program, with its curves as tables) leave the picture exactly as decoded.
bool MovesColours(cmsHTRANSFORM t, bool greyInput) {
    std::vector<uint32_t> in;
    for (uint32_t v = 0; v < 256; ++v) {
        in.push_back(0xFF000000u | v << 16 | v << 8 | v);
        if (greyInput) continue;
        in.push_back(0xFF000000u | v << 16);
        in.push_back(0xFF000000u | v << 8);
        in.push_back(0xFF000000u | v);
    }
    if (!greyInput)
        for (uint32_t r = 0; r < 256; r += 17)
            for (uint32_t g = 0; g < 256; g += 17)
                for (uint32_t b = 0; b < 256; b += 17) in.push_back(0xFF000000u | r << 16 | g << 8 | b);
    std::vector<uint32_t> out(in.size(), 0xFF000000u);
    cmsDoTransform(t, in.data(), out.data(), static_cast<cmsUInt32Number>(in.size()));
    for (size_t i = 0; i < in.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(int(in[i] >> shift & 0xFF) - int(out[i] >> shift & 0xFF)) > 1) return true;
    return false;
}

TransformPtr Build(const QByteArray& bytes, DecodedPixels pixels) {
    if (bytes.size() < 128 || bytes.size() > kMaxProfileBytes) return nullptr;
    const Profile in(cmsOpenProfileFromMem(bytes.constData(), static_cast<cmsUInt32Number>(bytes.size())));
    if (!in.handle) return nullptr;
    switch (cmsGetDeviceClass(in.handle)) {
        case cmsSigInputClass:
        case cmsSigDisplayClass:
        case cmsSigOutputClass:
        case cmsSigColorSpaceClass: break;
        default: return nullptr;  // links, abstract and named colours describe no picture
    }
    const cmsColorSpaceSignature space = cmsGetColorSpace(in.handle);
    cmsUInt32Number format = 0;
    switch (pixels) {
        case DecodedPixels::Rgb: format = space == cmsSigRgbData ? TYPE_BGRA_8 : 0; break;
        case DecodedPixels::Grey:
            format = space == cmsSigRgbData ? TYPE_BGRA_8 : space == cmsSigGrayData ? kGrey32 : 0;
            break;
        case DecodedPixels::Cmyk: format = space == cmsSigCmykData ? TYPE_CMYK_8 : 0; break;
        case DecodedPixels::CmykInverted: format = space == cmsSigCmykData ? TYPE_CMYK_8_REV : 0; break;
    }
    if (!format) return nullptr;
    const Profile srgb(cmsCreate_sRGBProfile());
    if (!srgb.handle) return nullptr;
    const cmsHTRANSFORM t = cmsCreateTransform(in.handle, format, srgb.handle, TYPE_BGRA_8, INTENT_PERCEPTUAL, kFlags);
    if (!t) return nullptr;
    const bool cmyk = pixels == DecodedPixels::Cmyk || pixels == DecodedPixels::CmykInverted;
    auto transform = std::make_shared<const ColourConversion::Transform>(t, cmyk);
    if (!cmyk && !MovesColours(t, format == kGrey32)) return nullptr;
    return transform;
}

// The conversions for the profiles met last, the latest first; a profile
// that gives none is remembered too.
TransformPtr Kept(const QByteArray& profile, DecodedPixels pixels) {
    static std::mutex mutex;
    static std::deque<std::pair<QByteArray, TransformPtr>> kept;
    const QByteArray key = QByteArray(1, char('0' + static_cast<int>(pixels))) + profile;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.first == key; });
        if (found != kept.end()) {
            auto entry = *found;
            kept.erase(found);
            kept.push_front(entry);
            return entry.second;
        }
    }
    TransformPtr made = Build(profile, pixels);
    std::lock_guard<std::mutex> lock(mutex);
    kept.emplace_front(key, made);
    if (kept.size() > kKeptConversions) kept.pop_back();
    return made;
}

bool Near(const double a[2], const double b[2], double by) {
    return std::abs(a[0] - b[0]) <= by && std::abs(a[1] - b[1]) <= by;
}

bool ValidXy(const double xy[2]) { return xy[0] > 0 && xy[0] < 1 && xy[1] > 0 && xy[1] < 1; }

// An RGB profile of the given white, primaries and curve, as ICC bytes;
// empty when Little CMS refuses the values.
QByteArray RgbProfile(const double white[2], const double red[2], const double green[2], const double blue[2],
                      cmsToneCurve* curve) {
    if (!curve) return {};
    const cmsCIExyY w{white[0], white[1], 1.0};
    const cmsCIExyYTRIPLE primaries{{red[0], red[1], 1.0}, {green[0], green[1], 1.0}, {blue[0], blue[1], 1.0}};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const Profile made(cmsCreateRGBProfile(&w, &primaries, curves));
    cmsFreeToneCurve(curve);
    if (!made.handle) return {};
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(made.handle, nullptr, &size) || size == 0) return {};
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (!cmsSaveProfileToMem(made.handle, bytes.data(), &size)) return {};
    return bytes;
}

cmsToneCurve* SrgbCurve() {
    const cmsFloat64Number p[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    return cmsBuildParametricToneCurve(nullptr, 4, p);
}

}  // namespace

ColourConversion ColourConversion::FromIcc(const QByteArray& profile, DecodedPixels pixels) {
    if (profile.isEmpty()) return {};
    return ColourConversion(Kept(profile, pixels));
}

ColourConversion ColourConversion::FromPngGamma(const PngGamma& chunks) {
    // The exponent that takes the stored numbers to light.
    if (!(chunks.gamma > 0)) return {};
    const double exponent = 1.0 / chunks.gamma;
    if (!(exponent >= 0.1 && exponent <= 10)) return {};
    const bool given = chunks.hasChromaticities && ValidXy(chunks.white) && ValidXy(chunks.red) &&
                       ValidXy(chunks.green) && ValidXy(chunks.blue);
    const bool srgbPrimaries = !given || (Near(chunks.white, kSrgbWhite, 0.01) && Near(chunks.red, kSrgbRed, 0.01) &&
                                          Near(chunks.green, kSrgbGreen, 0.01) && Near(chunks.blue, kSrgbBlue, 0.01));
    // 1/2.2 is how PNG writers say sRGB without the sRGB chunk.
    if (srgbPrimaries && std::abs(exponent - 2.2) <= 0.05) return {};
    const QByteArray profile =
        RgbProfile(given ? chunks.white : kSrgbWhite, given ? chunks.red : kSrgbRed, given ? chunks.green : kSrgbGreen,
                   given ? chunks.blue : kSrgbBlue, cmsBuildGamma(nullptr, exponent));
    return FromIcc(profile, DecodedPixels::Rgb);
}

ColourConversion ColourConversion::FromCodedColours(const CodedColours& c) {
    const bool srgbPrimaries = c.primaries == 1 || c.primaries == 2 ||
                               !(ValidXy(c.red) && ValidXy(c.green) && ValidXy(c.blue) && ValidXy(c.white)) ||
                               (Near(c.white, kSrgbWhite, 0.005) && Near(c.red, kSrgbRed, 0.005) &&
                                Near(c.green, kSrgbGreen, 0.005) && Near(c.blue, kSrgbBlue, 0.005));
    // Linear light and plain powers are told apart; the video transfers
    // (BT.709, BT.601, BT.2020) are shown as sRGB, as viewers do, and so are
    // those an 8-bit picture cannot carry (PQ, HLG).
    cmsToneCurve* curve = nullptr;
    bool srgbCurve = false;
    switch (c.transfer) {
        case 8: curve = cmsBuildGamma(nullptr, 1.0); break;
        case 4: curve = cmsBuildGamma(nullptr, 2.2); break;
        case 5: curve = cmsBuildGamma(nullptr, 2.8); break;
        default:
            srgbCurve = true;
            curve = SrgbCurve();
            break;
    }
    if (srgbPrimaries && srgbCurve) {
        cmsFreeToneCurve(curve);
        return {};
    }
    const QByteArray profile = srgbPrimaries ? RgbProfile(kSrgbWhite, kSrgbRed, kSrgbGreen, kSrgbBlue, curve)
                                             : RgbProfile(c.white, c.red, c.green, c.blue, curve);
    return FromIcc(profile, DecodedPixels::Rgb);
}

bool ColourConversion::FromCmyk() const { return transform_ && transform_->cmyk; }

void ColourConversion::ConvertRows(uchar* first, qsizetype bytesPerLine, int width, int rows) const {
    if (!transform_ || transform_->cmyk || width < 1 || rows < 1) return;
    const auto stride = static_cast<cmsUInt32Number>(bytesPerLine);
    // The alpha bytes are not written: the decoder's 0xFF stays.
    cmsDoTransformLineStride(transform_->handle, first, first, static_cast<cmsUInt32Number>(width),
                             static_cast<cmsUInt32Number>(rows), stride, stride, 0, 0);
}

void ColourConversion::ConvertImage(QImage* image) const {
    if (!transform_ || image->isNull()) return;
    ConvertRows(image->bits(), image->bytesPerLine(), image->width(), image->height());
}

void ColourConversion::ConvertCmykRow(const uchar* cmyk, uchar* out, int width) const {
    if (!transform_ || !transform_->cmyk || width < 1) return;
    cmsDoTransform(transform_->handle, cmyk, out, static_cast<cmsUInt32Number>(width));
    for (int x = 0; x < width; ++x) out[4 * x + 3] = 0xFF;
}

}  // namespace platform
