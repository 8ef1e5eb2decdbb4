#pragma once
// Memory for the pictures the readers make, below every decoder: new
// pictures for a decoder to fill, Qt's allocation limit, and translucent
// pictures laid over white.

#include <QImage>

namespace platform {

// A Format_RGB32 image for a reader to fill, null when there is no memory
// for it. Large pictures get huge pages, and the memory of the last one let
// go is kept for the next (see PictureMemory.cpp).
QImage NewPictureImage(int width, int height);

// Gives the memory kept for the next large picture back to the system, and
// the allocator's free memory with it. For when no picture in use is large
// any more (the next large picture then costs fresh memory).
void ReleasePictureMemory();

// Qt refuses to read images above its allocation limit (128 MB by default,
// about 5,800 x 5,800 pixels), far below the pictures we accept. Raises it to
// fit the largest accepted picture. The editor's window calls it when it is
// made, so that a picture pasted from another program (decoded by Qt) is not
// refused; the readers call it too, so that they hold on their own.
void AllowLargePictureReads();

// `source` over white, as Format_RGB32: the programs' pictures hold no
// transparency, so a translucent pixel looks as it would on paper. Exact
// integer arithmetic: an opaque pixel keeps its colour, a clear one becomes
// pure white. Raises platform::Error when there is no memory for it.
QImage ComposeOnWhite(const QImage& source);

}  // namespace platform
