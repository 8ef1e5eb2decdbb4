#pragma once
// What every picture reader shares, below all of them: the kinds of picture
// file, the size limit, and the texts of their refusals, fit for the error
// box.

#include <QString>
#include <cstdint>

namespace platform {

// Largest picture the programs take in: each side at most kMaxPictureSide,
// and at most kMaxPicturePixels pixels in all (a little over 12,000 x 12,000;
// about 600 MB as a 32-bit image).
inline constexpr int kMaxPictureSide = 32768;
inline constexpr int64_t kMaxPicturePixels = 150'000'000;

// More scans than any sensible progressive JPEG file has; hostile files
// with thousands of tiny scans would otherwise keep the decoder busy for
// minutes.
inline constexpr long kMaxJpegScans = 1000;

// True when a picture of width x height may be loaded.
bool PictureSizeAllowed(int64_t width, int64_t height);

// What a file holds, told by its first bytes (not by its name). Heif covers
// HEIC and the other HEIF brands.
enum class PictureKind { Unknown, Bmp, Jpeg, Png, Heif, Webp, Gif, Tiff };

// The kind as users know it: "BMP", "JPEG", "PNG", "HEIF", "WebP", "GIF",
// "TIFF"; empty for Unknown.
QString PictureKindName(PictureKind kind);

// The readers' refusals: not a picture of that kind or damaged, cut short,
// beyond the size limit (with the picture's size), no memory for the pixels,
// a preview given up for a newer one.
QString DamagedPictureText(PictureKind kind);
QString TruncatedPictureText(PictureKind kind);
QString PictureTooLargeText(int64_t width, int64_t height);
QString NoMemoryForPictureText(int64_t width, int64_t height);
QString CancelledPictureText();
// Valid JPEG files of kinds the decoder does not read: colours in a space it
// does not know, samples of another depth than 8 bits (12-bit files),
// lossless or hierarchical coding, more scans than it takes.
QString UnsupportedJpegColoursText();
QString UnsupportedJpegPrecisionText(int bits);
QString UnsupportedJpegProcessText();
QString TooManyJpegScansText();
// A file of no bytes at all.
QString EmptyPictureText();

// True for the texts above that say the data is not a picture of a kind the
// readers know, is of a kind they do not read, or is damaged or cut short
// (not for a size or memory limit, an empty file or a cancelled preview).
bool IsPictureFormatFailure(const QString& message);

}  // namespace platform
