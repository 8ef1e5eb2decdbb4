#include "platform/imaging/ColourProfile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include <immintrin.h>
#include <lcms2.h>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "TYPE_BGRA_8 matches Format_RGB32 only on little-endian machines");

namespace platform {

namespace {

// The least-squares polynomial of `terms` coefficients (at most 4) through
// the points (x, y): c[0] + c[1] x + c[2] x² + ...
void FitPolynomial(const std::vector<double>& x, const std::vector<double>& y, int terms, double c[4]) {
    double a[4][5] = {};
    for (size_t i = 0; i < x.size(); ++i) {
        const double p[4] = {1, x[i], x[i] * x[i], x[i] * x[i] * x[i]};
        for (int r = 0; r < terms; ++r) {
            for (int k = 0; k < terms; ++k) a[r][k] += p[r] * p[k];
            a[r][4] += p[r] * y[i];
        }
    }
    for (int col = 0; col < terms; ++col) {
        int pivot = col;
        for (int r = col + 1; r < terms; ++r)
            if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
        std::swap(a[col], a[pivot]);
        for (int r = 0; r < terms; ++r) {
            if (r == col || a[col][col] == 0) continue;
            const double f = a[r][col] / a[col][col];
            for (int k = col; k < 5; ++k) a[r][k] -= f * a[col][k];
        }
    }
    for (int r = 0; r < 4; ++r) c[r] = r < terms && a[r][r] != 0 ? a[r][4] / a[r][r] : 0;
}
void FitCubic(const std::vector<double>& x, const std::vector<double>& y, double c[4]) { FitPolynomial(x, y, 4, c); }
void FitQuadratic(const std::vector<double>& x, const std::vector<double>& y, double c[4]) {
    FitPolynomial(x, y, 3, c);
}

double SrgbEncoded(double linear) {
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// A matrix-shaper profile's way to sRGB as plain arithmetic: each channel
// through its curve to linear light, the 3 x 3 matrix from the profile's
// primaries to sRGB's, sRGB's curve back. The same colours as Little CMS
// gives (checked when it is made), at a fraction of the cost. No gathers:
// they are slow on many processors.
//
// One pixel at a time (SSE2, every x86-64 processor): three table reads to
// linear light, each giving its channel's share of all three sRGB channels
// (a column of the matrix, times the channel's light), two additions of
// four floats, and three reads of the encoding table. That table is indexed
// by the bits of the float itself: its exponent and top mantissa bits step
// through linear light in equal ratios, finely near black where sRGB's curve
// is steep, so that a few kilobytes suffice and stay in the cache.
//
// Sixteen pixels at a time where the processor has AVX-512: no table reads
// at all. Each curve is a cubic on each stretch, whose four coefficients
// are picked for all sixteen pixels at once by a permute from registers:
// the profile's curves by stretches of eight levels (32 of them), sRGB's
// curve (as a quadratic) by half octaves of linear light, told by the
// float's exponent and top mantissa bit, the variable being its mantissa.
// About three times the speed of the above.
// GCC 12 warns inside its own AVX-512 headers (_mm512_undefined_*, GCC bug
// 105593); the values are never used.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
struct MatrixShaper {
    // Per channel and level: its share of (blue, green, red, -) in linear
    // light, the order of a Format_RGB32 pixel's bytes.
    alignas(16) float shares[3][256][4];

    static constexpr int kOctaves = 13;      // from 2^-13 (below which sRGB gives 0) to 1
    static constexpr int kMantissaBits = 9;  // a step within an octave: 1/512 of it
    static constexpr int kShift = 23 - kMantissaBits;
    static constexpr float kLowest = 1.0f / (1 << kOctaves);
    static constexpr int kFirst = int(std::bit_cast<uint32_t>(kLowest) >> kShift);
    static constexpr int kEntries = (kOctaves << kMantissaBits) + 1;  // the last one is 1.0
    uint8_t encode[kEntries];

    // The AVX-512 way: per channel, coefficient and stretch of eight levels
    // (the level's place in its stretch the variable); per coefficient and
    // half octave, told by the low five bits of the float's bits from 22 up
    // (the octaves from 2^-13 to 1 have exponents 114 to 127), sRGB's level
    // 0-255.
    alignas(64) float curves[3][4][32];
    alignas(64) float halfOctaves[3][32];
    float matrix[3][3];
    bool wide = false;  // the AVX-512 way is used

    MatrixShaper(const float toLinear[3][256], const float m[3][3]) {
        std::memcpy(matrix, m, sizeof matrix);
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v) {
                for (int out = 0; out < 3; ++out) shares[c][v][out] = m[2 - out][c] * toLinear[c][v];
                shares[c][v][3] = 0;
            }
        // Each entry holds sRGB's level for the middle of its step.
        for (int i = 0; i < kEntries; ++i) {
            const uint32_t bits = uint32_t(kFirst + i) << kShift;
            const double from = std::bit_cast<float>(bits), to = std::bit_cast<float>(bits + (1u << kShift));
            const double l = i == 0 ? 0 : i == kEntries - 1 ? 1 : (from + to) / 2;
            encode[i] = uint8_t(std::clamp(std::lround(SrgbEncoded(l) * 255), 0L, 255L));
        }
        FitCurves(toLinear);
    }

    // The cubics of the AVX-512 way; `wide` stays false where a curve is not
    // smooth enough for them (a table with steps in it).
    void FitCurves(const float toLinear[3][256]) {
        static const bool available = __builtin_cpu_supports("avx512f");
        if (!available) return;
        std::vector<double> x, y;
        double k[4];
        for (int c = 0; c < 3; ++c)
            for (int s = 0; s < 32; ++s) {
                x.clear(), y.clear();
                for (int t = 0; t < 8; ++t) x.push_back(t), y.push_back(toLinear[c][8 * s + t]);
                FitCubic(x, y, k);
                for (int i = 0; i < 4; ++i) curves[c][i][s] = float(k[i]);
                for (int t = 0; t < 8; ++t) {
                    const double got = k[0] + t * (k[1] + t * (k[2] + t * k[3]));
                    // 1e-5 of light is 0.03 of a level where sRGB's curve is
                    // steepest (12.92 x 255 levels for all light).
                    if (std::abs(got - y[size_t(t)]) > 1e-5) return;
                }
            }
        std::memset(halfOctaves, 0, sizeof halfOctaves);
        for (int e = 127 - kOctaves; e < 127; ++e)
            for (int upper = 0; upper < 2; ++upper) {
                x.clear(), y.clear();
                for (int i = 0; i <= 128; ++i) {
                    const double m = 1 + upper * 0.5 + i / 256.0;
                    x.push_back(m), y.push_back(255 * SrgbEncoded(std::ldexp(m, e - 127)));
                }
                FitQuadratic(x, y, k);
                for (int i = 0; i < 3; ++i) halfOctaves[i][(2 * e + upper) & 31] = float(k[i]);
            }
        halfOctaves[0][(2 * 127) & 31] = 255;  // 1.0 itself, the brightest
        wide = true;
    }

    void Convert(uchar* row, int width) const {
        if (wide)
            ConvertSixteens(row, width);
        else
            ConvertOneByOne(row, width);
    }

    void ConvertOneByOne(uchar* row, int width) const {
        auto* p = reinterpret_cast<uint32_t*>(row);
        const __m128 lowest = _mm_set1_ps(kLowest), one = _mm_set1_ps(1.f);
        const __m128i first = _mm_set1_epi32(kFirst);
        for (int x = 0; x < width; ++x) {
            const uint32_t px = p[x];
            __m128 v =
                _mm_add_ps(_mm_add_ps(_mm_load_ps(shares[0][px >> 16 & 0xFF]), _mm_load_ps(shares[1][px >> 8 & 0xFF])),
                           _mm_load_ps(shares[2][px & 0xFF]));
            // Out of gamut and below the first step: clamped (a NaN to the lowest).
            v = _mm_min_ps(_mm_max_ps(v, lowest), one);
            const __m128i at = _mm_sub_epi32(_mm_srli_epi32(_mm_castps_si128(v), kShift), first);
            // Blue, green and red's entries as three 16-bit numbers.
            const auto i = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_packs_epi32(at, at)));
            p[x] = 0xFF000000u | uint32_t(encode[i >> 32 & 0xFFFF]) << 16 | uint32_t(encode[i >> 16 & 0xFFFF]) << 8 |
                   encode[i & 0xFFFF];
        }
    }

    // The 512-bit ways are left out of AddressSanitizer's instrumentation:
    // its stack kept apart from the thread's (for use after return) does not
    // give their 64-byte spills the alignment the compiler counts on. They
    // touch only the row they are given, its last pixels by a mask.

    // Entry `at` (its low five bits) of a table of 32 floats, in each lane.
    __attribute__((target("avx512f"), no_sanitize_address)) static __m512 PickOf32(const float* table, __m512i at) {
        return _mm512_permutex2var_ps(_mm512_load_ps(table), at, _mm512_load_ps(table + 16));
    }

    // The channel at bit `shift` of each pixel to linear light. The
    // stretch is the level's top five bits; the permute reads only the low
    // five bits of its index, so the bits above need no masking.
    __attribute__((target("avx512f"), no_sanitize_address)) static __m512 ToLinear(const float (*k)[32], __m512i px,
                                                                                   int shift) {
        const __m512i stretch = _mm512_srli_epi32(px, shift + 3);
        const __m512 t = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(px, shift), _mm512_set1_epi32(7)));
        __m512 v = PickOf32(k[3], stretch);
        for (int i = 2; i >= 0; --i) v = _mm512_fmadd_ps(v, t, PickOf32(k[i], stretch));
        return v;
    }

    // Linear light to sRGB's levels.
    __attribute__((target("avx512f"), no_sanitize_address)) __m512i Encoded(__m512 l) const {
        l = _mm512_min_ps(_mm512_max_ps(l, _mm512_set1_ps(kLowest)), _mm512_set1_ps(1.f));
        const __m512i bits = _mm512_castps_si512(l);
        const __m512i half = _mm512_srli_epi32(bits, 22);  // exponent and top mantissa bit
        // The mantissa as a float from 1 to 2: (bits & mantissa) | exponent of 1.
        const __m512 m = _mm512_castsi512_ps(
            _mm512_ternarylogic_epi32(bits, _mm512_set1_epi32(0x007FFFFF), _mm512_set1_epi32(0x3F800000), 0xEA));
        __m512 v = PickOf32(halfOctaves[2], half);
        v = _mm512_fmadd_ps(v, m, PickOf32(halfOctaves[1], half));
        v = _mm512_fmadd_ps(v, m, PickOf32(halfOctaves[0], half));
        return _mm512_cvtps_epi32(v);
    }

    __attribute__((target("avx512f"), no_sanitize_address)) void ConvertSixteens(uchar* row, int width) const {
        auto* p = reinterpret_cast<uint32_t*>(row);
        for (int x = 0; x < width; x += 16) {
            // The last few pixels of the row by a mask, the same way (masked
            // moves are slower: only there).
            const bool whole = width - x >= 16;
            const __mmask16 lanes = whole ? __mmask16(0xFFFF) : __mmask16((1u << (width - x)) - 1);
            const __m512i px = whole ? _mm512_loadu_si512(p + x) : _mm512_maskz_loadu_epi32(lanes, p + x);
            const __m512 r = ToLinear(curves[0], px, 16), g = ToLinear(curves[1], px, 8),
                         b = ToLinear(curves[2], px, 0);
            __m512i out[3];
            for (int c = 0; c < 3; ++c) {
                __m512 v = _mm512_mul_ps(_mm512_set1_ps(matrix[c][2]), b);
                v = _mm512_fmadd_ps(_mm512_set1_ps(matrix[c][1]), g, v);
                v = _mm512_fmadd_ps(_mm512_set1_ps(matrix[c][0]), r, v);
                out[c] = Encoded(v);
            }
            // Red, green and blue in their bytes (0xFE: a | b | c), opaque.
            const __m512i rgb =
                _mm512_ternarylogic_epi32(_mm512_slli_epi32(out[0], 16), _mm512_slli_epi32(out[1], 8), out[2], 0xFE);
            const __m512i opaque = _mm512_or_si512(rgb, _mm512_set1_epi32(int(0xFF000000u)));
            if (whole)
                _mm512_storeu_si512(p + x, opaque);
            else
                _mm512_mask_storeu_epi32(p + x, lanes, opaque);
        }
    }
};
#pragma GCC diagnostic pop

}  // namespace

struct ColourConversion::Transform {
    cmsHTRANSFORM handle = nullptr;
    bool cmyk = false;
    std::unique_ptr<MatrixShaper> fast;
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

// The XYZ of a profile's three colorants as the columns of a matrix.
bool Colorants(cmsHPROFILE p, double m[3][3]) {
    const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(p, tags[c]));
        if (!xyz) return false;
        m[0][c] = xyz->X, m[1][c] = xyz->Y, m[2][c] = xyz->Z;
    }
    return true;
}

bool Inverted(const double m[3][3], double out[3][3]) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (std::abs(det) < 1e-9) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
            out[i][j] = (m[a][c] * m[b][d] - m[a][d] * m[b][c]) / det;
        }
    return true;
}

// The plain-arithmetic way for an RGB matrix-shaper profile, when it gives
// what Little CMS gives within a level on every sampled colour; else none.
std::unique_ptr<MatrixShaper> MakeMatrixShaper(cmsHPROFILE in, cmsHPROFILE srgb, cmsHTRANSFORM exact) {
    if (!cmsIsMatrixShaper(in) || cmsGetColorSpace(in) != cmsSigRgbData) return nullptr;
    double from[3][3], to[3][3], toInverse[3][3];
    if (!Colorants(in, from) || !Colorants(srgb, to) || !Inverted(to, toInverse)) return nullptr;
    float toLinear[3][256], matrix[3][3];
    const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (int c = 0; c < 3; ++c) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(in, curves[c]));
        if (!curve) return nullptr;
        for (int v = 0; v < 256; ++v) toLinear[c][v] = cmsEvalToneCurveFloat(curve, v / 255.f);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            matrix[i][j] =
                float(toInverse[i][0] * from[0][j] + toInverse[i][1] * from[1][j] + toInverse[i][2] * from[2][j]);
    auto fast = std::make_unique<MatrixShaper>(toLinear, matrix);
    // Checked against Little CMS on a lattice and every level of each axis.
    std::vector<uint32_t> in8;
    for (uint32_t v = 0; v < 256; ++v)
        for (uint32_t c : {v << 16, v << 8, v, v << 16 | v << 8 | v}) in8.push_back(0xFF000000u | c);
    for (uint32_t r = 0; r < 256; r += 15)
        for (uint32_t g = 0; g < 256; g += 15)
            for (uint32_t b = 0; b < 256; b += 15) in8.push_back(0xFF000000u | r << 16 | g << 8 | b);
    std::vector<uint32_t> theirs(in8.size(), 0xFF000000u);
    cmsDoTransform(exact, in8.data(), theirs.data(), static_cast<cmsUInt32Number>(in8.size()));
    const auto near = [&](bool wide) {
        std::vector<uint32_t> ours = in8;
        if (wide)
            fast->ConvertSixteens(reinterpret_cast<uchar*>(ours.data()), static_cast<int>(ours.size()));
        else
            fast->ConvertOneByOne(reinterpret_cast<uchar*>(ours.data()), static_cast<int>(ours.size()));
        for (size_t i = 0; i < in8.size(); ++i)
            for (int shift : {0, 8, 16})
                if (std::abs(int(ours[i] >> shift & 0xFF) - int(theirs[i] >> shift & 0xFF)) > 1) return false;
        return true;
    };
    // Each way on its own: a wide way that misses leaves the other.
    if (fast->wide && !near(true)) fast->wide = false;
    if (!near(false)) return nullptr;
    return fast;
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
    auto transform = std::make_shared<ColourConversion::Transform>(t, cmyk);
    if (!cmyk && !MovesColours(t, format == kGrey32)) return nullptr;
    if (format == TYPE_BGRA_8) transform->fast = MakeMatrixShaper(in.handle, srgb.handle, t);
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
    if (transform_->fast) {
        for (int y = 0; y < rows; ++y) transform_->fast->Convert(first + qsizetype(y) * bytesPerLine, width);
        return;
    }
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

RowConversion::RowConversion(const ColourConversion& colours, uchar* bits, qsizetype bytesPerLine, int width,
                             int height)
    : colours_(colours), bits_(bits), bytesPerLine_(bytesPerLine), width_(width), height_(height) {
    if (!colours_.Converts() || colours_.FromCmyk() || int64_t(width) * height < kThreadPixels ||
        std::thread::hardware_concurrency() < 2)
        return;
    try {
        worker_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
        // No thread to be had: the rows are converted as they come.
    }
}

RowConversion::~RowConversion() { Stop(); }

void RowConversion::Convert(int from, int to) const {
    colours_.ConvertRows(bits_ + qsizetype(from) * bytesPerLine_, bytesPerLine_, width_, to - from);
}

void RowConversion::RowsDecoded(int rows) {
    rows = std::min(rows, height_);
    if (rows <= handedOver_) return;
    if (!worker_.joinable()) {
        Convert(handedOver_, rows);
        handedOver_ = rows;
        return;
    }
    if (rows - handedOver_ < kBandRows && rows < height_) return;
    handedOver_ = rows;
    decoded_.store(rows, std::memory_order_release);
    decoded_.notify_one();
}

bool RowConversion::Claim(int* from, int* to) {
    *from = nextBand_.fetch_add(kBandRows, std::memory_order_relaxed);
    if (*from >= height_) return false;
    *to = std::min(*from + kBandRows, height_);
    return true;
}

void RowConversion::Finish() {
    RowsDecoded(height_);
    if (!worker_.joinable()) return;
    // The bands the thread has not claimed yet are converted here, beside it.
    int from, to;
    while (Claim(&from, &to)) Convert(from, to);
    worker_.join();
}

void RowConversion::Stop() {
    if (!worker_.joinable()) return;
    decoded_.store(kStop, std::memory_order_release);
    decoded_.notify_one();
    worker_.join();
}

void RowConversion::Work() {
    int from, to;
    while (Claim(&from, &to)) {
        int ready = decoded_.load(std::memory_order_acquire);
        while (ready != kStop && ready < to) {
            decoded_.wait(ready, std::memory_order_acquire);
            ready = decoded_.load(std::memory_order_acquire);
        }
        if (ready == kStop) return;
        Convert(from, to);
    }
}

}  // namespace platform
