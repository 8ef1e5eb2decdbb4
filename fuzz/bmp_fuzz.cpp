// libFuzzer target: our own bitmap decoder (header checks, palettes, bit
// fields, RLE) on arbitrary bytes. Any outcome but a picture or
// platform::Error is a fault.
#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "platform/core/Error.h"
#include "platform/imaging/BmpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const QImage image = platform::DecodeBmp(&buffer, {4'000'000});
        if (image.format() != QImage::Format_RGB32) __builtin_trap();
    } catch (const platform::Error&) {
    }
    return 0;
}
