#pragma once
// Pictures that stand otherwise than they are stored: the Exif orientation
// tag (cameras store a portrait photo as a landscape picture and say how to
// turn it) and the turning itself, below the decoders that need it.

#include <QImage>
#include <cstddef>

namespace platform {

// The orientation tag of an Exif block (a TIFF header in either byte order
// and what follows; tag 0x0112 of the first directory): 1 as stored, 2
// mirrored left to right, 3 upside down, 4 mirrored top to bottom, 5
// mirrored along the main diagonal, 6 to be turned a quarter clockwise, 7
// mirrored along the other diagonal, 8 to be turned a quarter anticlockwise.
// 1 when the tag is absent or damaged.
int ExifOrientation(const unsigned char* tiff, size_t size);

// True for the orientations that make the picture's width its height.
bool OrientationSwapsSides(int orientation);

// `decoded` (Format_RGB32) turned or mirrored to stand as `orientation` says,
// in a new picture (NewPictureImage); raises platform::Error when there is
// no memory for it.
QImage Oriented(const QImage& decoded, int orientation);

}  // namespace platform
