#pragma once
// Windows bitmaps held in memory: written by Qt's encoder (the one the
// editor's saves use: 24-bit, bottom-up) and read by our decoder, as the
// picture files are.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <cstdint>

#include "platform/imaging/BmpDecoder.h"
#include "platform/imaging/PictureFile.h"

inline QByteArray BmpBytes(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "BMP").write(image);
    return out;
}

// Throws platform::Error when the data is no bitmap our decoder takes.
inline QImage DecodeBmpBytes(const QByteArray& data, int64_t maxPixels = platform::kMaxPicturePixels) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return platform::DecodeBmp(&buffer, {maxPixels});
}
