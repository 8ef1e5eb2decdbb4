#pragma once
// Windows and OS/2 bitmap decoding, straight into the rows of a
// Format_RGB32 image.
//
// 1/4/8-bit palettes, 16/24/32-bit true colour, bit fields of any width
// (scaled to 8 bits per channel), top-down rows and RLE4/RLE8 data; an
// embedded colour profile (version 5 headers) converts the pixels to sRGB. The
// header is read and checked before any pixel memory is taken; pixel rows
// are read one at a time, so a reduced picture (every `step`-th row and
// column) costs only the rows it samples.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>
#include <vector>

class QIODevice;

namespace platform {

struct BmpDecodeOptions {
    // Pictures with more pixels than this (by the header) are refused.
    int64_t maxPixels;
    // Take every step-th column and row, starting with the first (the
    // result is ceil(width / step) x ceil(height / step)).
    int step = 1;
    // Asked between rows; when it answers true the decoding stops with an
    // error.
    std::function<bool()> cancelled = {};
};

// What the header says.
struct BmpHeader {
    QSize size;  // positive; topDown tells the row order
    bool topDown = false;
    int bpp = 0;
    uint32_t compression = 0;
    int64_t dataOffset = 0;         // where the pixel data starts
    std::vector<QRgb> palette;      // as many entries as the file holds
    uint32_t masks[3] = {0, 0, 0};  // red, green, blue (true colour only)
    // An embedded colour profile (version 5 headers): where it starts,
    // counted from the info header, and its size; 0 when there is none.
    int64_t profileAt = 0;
    int64_t profileSize = 0;
};

// Width and height from a BMP header (negative heights, meaning top-down,
// come out positive). Throws platform::Error when the data does not start
// with a bitmap header.
QSize ReadBmpSize(const QByteArray& head);

// Reads and checks the file and info headers and the palette from the
// start of the device, wherever it stands. Throws platform::Error.
BmpHeader ReadBmpHeader(QIODevice* device);

// Decodes a whole file from the device's start. Throws platform::Error.
QImage DecodeBmp(QIODevice* device, const BmpDecodeOptions& options);

}  // namespace platform
