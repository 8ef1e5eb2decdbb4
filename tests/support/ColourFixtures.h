#pragma once
// Colour profiles made with Little CMS and picture files that carry them,
// for tests and benchmarks: a JPEG with its profile in APP2 "ICC_PROFILE"
// chunks, a PNG with iCCP, sRGB, gAMA or cHRM chunks, a version 5 bitmap
// with an embedded profile.

#include <QBuffer>
#include <QColorSpace>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>
#include <algorithm>
#include <vector>

#include <lcms2.h>
#include <zlib.h>

#include "PngChunks.h"

struct Xy {
    double x, y;
};

// An RGB matrix profile of the given primaries, D65 white, and the sRGB
// curve (or a plain power when `gamma` is given).
inline QByteArray MatrixProfile(Xy red, Xy green, Xy blue, double gamma = 0) {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{red.x, red.y, 1.0}, {green.x, green.y, 1.0}, {blue.x, blue.y, 1.0}};
    const cmsFloat64Number srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    cmsToneCurve* curve = gamma > 0 ? cmsBuildGamma(nullptr, gamma) : cmsBuildParametricToneCurve(nullptr, 4, srgb);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(p, nullptr, &size);
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    cmsSaveProfileToMem(p, bytes.data(), &size);
    cmsCloseProfile(p);
    return bytes;
}

constexpr Xy kSrgbRed{0.64, 0.33}, kSrgbGreen{0.30, 0.60}, kSrgbBlue{0.15, 0.06};

// sRGB itself, as another program writes it.
inline QByteArray SrgbProfile() { return MatrixProfile(kSrgbRed, kSrgbGreen, kSrgbBlue); }

// Display P3, the phones' profile: wider red and green than sRGB.
inline QByteArray DisplayP3Profile() { return MatrixProfile({0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}); }

// A profile whose red is sRGB's green, whose green is sRGB's blue and whose
// blue is sRGB's red: stored (r, g, b) shows as (b, r, g). Every colour
// moves far, so a profile left unapplied cannot pass for one applied.
inline QByteArray ChannelSwapProfile() { return MatrixProfile(kSrgbGreen, kSrgbBlue, kSrgbRed); }
inline QRgb ChannelSwapped(QRgb stored) { return qRgb(qBlue(stored), qRed(stored), qGreen(stored)); }

// A CMYK profile whose inks show as the plain model's colours (cyan takes
// away red, and so on; black takes away all) channel-swapped as
// ChannelSwapProfile swaps them: a CMYK picture read through it comes out
// swapped, one read without it as the plain model says.
inline QByteArray SwappingCmykProfile() {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(srgb, TYPE_RGB_16, lab, TYPE_Lab_16, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(p, 4.3);
    cmsSetDeviceClass(p, cmsSigOutputClass);
    cmsSetColorSpace(p, cmsSigCmykData);
    cmsSetPCS(p, cmsSigLabData);
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
    cmsStageSampleCLut16bit(
        clut,
        [](const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) -> cmsInt32Number {
            // Light each ink lets through, 0-65535.
            const double k = 1.0 - in[3] / 65535.0;
            const double r = (1.0 - in[0] / 65535.0) * k, g = (1.0 - in[1] / 65535.0) * k,
                         b = (1.0 - in[2] / 65535.0) * k;
            const cmsUInt16Number rgb[3] = {cmsUInt16Number(b * 65535 + 0.5), cmsUInt16Number(r * 65535 + 0.5),
                                            cmsUInt16Number(g * 65535 + 0.5)};
            cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), rgb, out, 1);
            return TRUE;
        },
        toLab, 0);
    // A curves, the table, B curves: the shape an AToB tag is written in.
    cmsPipelineInsertStage(lut, cmsAT_BEGIN, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(lut, cmsAT_END, clut);
    cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(p, cmsSigAToB0Tag, lut);
    cmsWriteTag(p, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(p, nullptr, &size);
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    cmsSaveProfileToMem(p, bytes.data(), &size);
    cmsPipelineFree(lut);
    cmsCloseProfile(p);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    return bytes;
}

// `jpeg` with `profile` in APP2 chunks of at most `chunkBytes` profile bytes
// each, right after the start marker; `reversed` stores the chunks last
// first (their numbers tell the order).
inline QByteArray WithJpegProfile(const QByteArray& jpeg, const QByteArray& profile, int chunkBytes = 65519,
                                  bool reversed = false) {
    std::vector<QByteArray> segments;
    const int count = static_cast<int>((profile.size() + chunkBytes - 1) / chunkBytes);
    for (int i = 0; i < count; ++i) {
        const QByteArray part = profile.mid(qsizetype(i) * chunkBytes, chunkBytes);
        QByteArray body = QByteArray("ICC_PROFILE", 12);
        body.append(char(i + 1)).append(char(count)).append(part);
        QByteArray segment("\xFF\xE2", 2);
        segment.append(char((body.size() + 2) >> 8)).append(char((body.size() + 2) & 0xFF)).append(body);
        segments.push_back(segment);
    }
    if (reversed) std::reverse(segments.begin(), segments.end());
    QByteArray out = jpeg.left(2);
    for (const QByteArray& s : segments) out += s;
    return out + jpeg.mid(2);
}

// `image` as an 8-bit RGB PNG (Qt's writer, no colour chunks of its own)
// with `chunks` (whole chunks, PngChunk) placed right after the header.
inline QByteArray PngWithChunks(const QImage& image, const QByteArray& chunks) {
    QImage plain = image.convertToFormat(QImage::Format_RGB32);
    plain.setColorSpace(QColorSpace());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "PNG").write(plain);
    const qsizetype afterHeader = 8 + 12 + 13;
    return png.left(afterHeader) + chunks + png.mid(afterHeader);
}

inline QByteArray IccpChunk(const QByteArray& profile) {
    QByteArray z(static_cast<qsizetype>(compressBound(static_cast<uLong>(profile.size()))), '\0');
    uLongf size = static_cast<uLongf>(z.size());
    compress(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(profile.constData()),
             static_cast<uLong>(profile.size()));
    z.resize(static_cast<qsizetype>(size));
    return PngChunk("iCCP", QByteArray("test profile\0\0", 14) + z);
}

inline QByteArray Be32(quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    return QByteArray(b, 4);
}

// gAMA holds the file's gamma times 100000 (45455 for 1/2.2).
inline QByteArray GamaChunk(quint32 gamma) { return PngChunk("gAMA", Be32(gamma)); }
inline QByteArray SrgbChunk() { return PngChunk("sRGB", QByteArray(1, '\0')); }

// A version 5 bitmap (24-bit, bottom-up) of `image` with `profile` embedded
// after the pixels.
inline QByteArray Bmp5WithProfile(const QImage& image, const QByteArray& profile) {
    const int w = image.width(), h = image.height();
    const int rowBytes = (w * 3 + 3) / 4 * 4;
    QByteArray pixels;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < w; ++x) {
            const QRgb c = image.pixel(x, y);
            row[3 * x] = char(qBlue(c)), row[3 * x + 1] = char(qGreen(c)), row[3 * x + 2] = char(qRed(c));
        }
        pixels += row;
    }
    auto le32 = [](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        return QByteArray(b, 4);
    };
    auto le16 = [](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        return QByteArray(b, 2);
    };
    const quint32 dataOffset = 14 + 124;
    QByteArray info = le32(124) + le32(quint32(w)) + le32(quint32(h)) + le16(1) + le16(24) + le32(0) +
                      le32(quint32(pixels.size())) + le32(2835) + le32(2835) + le32(0) + le32(0);
    info += QByteArray(16, '\0');                // masks (unused for BI_RGB)
    info += le32(0x4D424544);                    // 'MBED': the profile is embedded
    info += QByteArray(36 + 12, '\0');           // endpoints, gammas
    info += le32(4);                             // intent: perceptual (LCS_GM_IMAGES)
    info += le32(quint32(124 + pixels.size()));  // profile, from the info header's start
    info += le32(quint32(profile.size()));
    info += le32(0);
    QByteArray file = "BM" + le32(quint32(dataOffset + pixels.size() + profile.size())) + le32(0) + le32(dataOffset);
    return file + info + pixels + profile;
}
