#pragma once
// WebP, GIF and TIFF pictures through Qt's image readers (GIF is built into
// Qt; WebP and TIFF come with its image-format plugins), into a
// Format_RGB32 picture.
//
// The size from the file's header is checked before any pixels are
// decoded. GIF gives its first frame and TIFF its first page; a TIFF
// picture stands as its orientation tag says. Translucent pixels are laid
// over white. An embedded ICC profile (WebP's ICCP chunk, TIFF's tag 34675),
// read here rather than by Qt, converts the pixels to sRGB (see
// ColourProfile.h).

#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>

#include "platform/imaging/PictureTexts.h"

class QIODevice;

namespace platform {

struct QtFormatDecodeOptions {
    // Pictures with more pixels than this (by the header) are refused.
    int64_t maxPixels;
    // Asked before and after decoding; a true answer stops it with an error.
    std::function<bool()> cancelled = {};
};

// True for the kinds read here: Webp, Gif and Tiff.
bool IsQtFormat(PictureKind kind);

// The picture's size from the header of the data at the device's position;
// an invalid size when the header cannot be read.
QSize ReadQtFormatSize(QIODevice* device, PictureKind kind);

// Decodes the data at the device's position as `kind`; raises
// platform::Error.
QImage DecodeQtFormat(QIODevice* device, PictureKind kind, const QtFormatDecodeOptions& options);

}  // namespace platform
