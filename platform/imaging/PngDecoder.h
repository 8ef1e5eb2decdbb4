#pragma once
// PNG decoding through Qt's reader, into a 24-bit colour picture.
//
// The size is read from the header chunk first, so that no pixel memory is
// taken for a picture beyond the limit. Transparent and translucent pixels
// are laid over white. The colour chunks (iCCP, else sRGB, else gAMA with
// cHRM, in the precedence PNG gives them) are read here, not by Qt, and
// convert the pixels to sRGB (see ColourProfile.h). Qt's reader leaves parts
// of a 16-bit picture with a transparent colour uninitialised; such files
// are read here around it.

#include <QImage>

class QIODevice;

namespace platform {

// Reads the PNG data at the device's position as Format_RGB32; raises
// platform::Error.
QImage ReadPngFrom(QIODevice* device);

}  // namespace platform
