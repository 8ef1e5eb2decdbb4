#pragma once
// JPEG decoding with libjpeg(-turbo), straight into the rows of a
// Format_RGB32 image; and encoding for saving.
//
// Grayscale, YCbCr, RGB, CMYK and YCCK pictures, baseline or progressive,
// come out in true colour; an embedded ICC profile (APP2 "ICC_PROFILE"
// chunks) converts them to sRGB row by row as they are decoded (see
// ColourProfile.h). Valid files of kinds the library does not decode (12-bit
// samples, lossless coding, more scans than kMaxJpegScans) are refused with
// their own texts. A picture whose header claims more pixels than
// the limit is refused before the library allocates anything for the pixels.
// Data the library cannot decode, and data whose damage would leave the
// picture unusable (cut short, broken entropy data, bytes left over at the
// end of a scan), raise platform::Error; a file complete but for its end
// marker is the picture. The process never ends in the library.

#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

struct JpegDecodeOptions {
    // Pictures with more pixels than this (by the header) are refused.
    int64_t maxPixels;
    // Longest side accepted.
    int maxSide;
    // Decode at 1/scaleDenom of the size (1, 2, 4 or 8), for previews.
    int scaleDenom = 1;
    // Asked as decoding goes on; when it answers true the decoding stops
    // with an error.
    std::function<bool()> cancelled = {};
};

// The options the program uses: the picture size limit of PictureTexts.h,
// full size.
JpegDecodeOptions DefaultJpegOptions();

// Width and height from the header only, as the picture stands (see
// JpegOrientation); throws platform::Error when the header cannot be read.
QSize ReadJpegSize(const unsigned char* data, size_t size);

// The Exif orientation of a JPEG file (APP1 "Exif", see ExifOrientation in
// Orientation.h); 1 when the tag is absent or damaged. Cameras store a
// portrait photo as a landscape picture with 6 or 8.
int JpegOrientation(const unsigned char* data, size_t size);

// Decodes; throws platform::Error on failure. The result is Format_RGB32 with
// every pixel opaque, standing as its Exif orientation says: the limits of
// `options` apply to the picture so turned.
QImage DecodeJpeg(const unsigned char* data, size_t size, const JpegDecodeOptions& options);
QImage DecodeJpeg(const QByteArray& data);

// `image` as a baseline JPEG file (YCbCr, colour at half resolution both
// ways, that is 4:2:0) at `quality` (1-100); throws platform::Error.
QByteArray EncodeJpeg(const QImage& image, int quality);

}  // namespace platform
