#pragma once
// HEIF pictures (HEIC, the iPhone's own format, and AVIF where the library
// has a decoder for it) through libheif, into a Format_RGB32 picture.
//
// The primary picture is decoded with the rotation, mirror and crop the
// file asks for, as libheif applies them; its size (as it will stand) is
// checked before any pixels are decoded. Translucent pixels are laid over
// white. An embedded ICC profile, or the primaries and transfer of the nclx
// box, convert the pixels to sRGB (see ColourProfile.h).

#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

struct HeifDecodeOptions {
    // Pictures with more pixels than this (as they stand) are refused.
    int64_t maxPixels;
    // Asked before and after decoding; a true answer stops it with an error.
    std::function<bool()> cancelled = {};
};

// True when the data (its first 12 bytes are enough) is a HEIF file: an
// ISO base media "ftyp" box naming a HEIF or AVIF brand.
bool LooksLikeHeif(const unsigned char* data, size_t size);

// The primary picture's size as it will stand; raises platform::Error.
QSize ReadHeifSize(const unsigned char* data, size_t size);

// Decodes the primary picture; raises platform::Error.
QImage DecodeHeif(const unsigned char* data, size_t size, const HeifDecodeOptions& options);

}  // namespace platform
