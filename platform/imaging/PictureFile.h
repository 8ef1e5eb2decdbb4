#pragma once
// Picture files: reading Windows bitmaps, JPEG and PNG files; writing
// bitmaps, PNG and JPEG files.
//
// Readers check the picture's dimensions from the file header before any
// large allocation and refuse pictures beyond the limit below. Every failure
// raises platform::Error with a Japanese message naming the cause, fit for
// the error box.
//
// Writing is atomic: the picture goes to a temporary file in the target's
// folder, which replaces the target only once it is complete. A failed write
// leaves an existing file of that name as it was.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

class QIODevice;

namespace platform {

class Bitmap;

// Largest picture the programs take in: each side at most kMaxPictureSide,
// and at most kMaxPicturePixels pixels in all (a little over 12,000 x 12,000;
// about 600 MB as a 32-bit image).
inline constexpr int kMaxPictureSide = 32768;
inline constexpr int64_t kMaxPicturePixels = 150'000'000;

// True when a picture of width x height may be loaded.
bool PictureSizeAllowed(int64_t width, int64_t height);

// What a file holds, told by its first bytes (not by its name).
enum class PictureKind { Unknown, Bmp, Jpeg, Png };

// The readers' refusals, for the error box: not a picture of that kind or
// damaged, cut short, beyond the size limit (with the picture's size), no
// memory for the pixels, a preview given up for a newer one.
QString DamagedPictureText(PictureKind kind);
QString TruncatedPictureText(PictureKind kind);
QString PictureTooLargeText(int64_t width, int64_t height);
QString NoMemoryForPictureText(int64_t width, int64_t height);
QString CancelledPictureText();
QString UnsupportedJpegColoursText();
// True for the texts above that say the data is not a picture of a kind the
// readers know, or is damaged or cut short (not for a size or memory limit).
bool IsPictureFormatFailure(const QString& message);

// A Format_RGB32 image for a reader to fill, null when there is no memory
// for it. Large pictures get huge pages, and the memory of the last one let
// go is kept for the next (see PictureFile.cpp).
QImage NewPictureImage(int width, int height);

// Gives the memory kept for the next large picture back to the system, and
// the allocator's free memory with it. For when no picture in use is large
// any more (the next large picture then costs fresh memory).
void ReleasePictureMemory();

// Qt refuses to read images above its allocation limit (128 MB by default,
// about 5,800 x 5,800 pixels), far below the pictures we accept. Raises it to
// fit the largest accepted picture. The editor's window calls it when it is
// made, so that a picture pasted from another program (decoded by Qt) is not
// refused; the readers below call it too, so that they hold on their own.
void AllowLargePictureReads();

// Width and height from a BMP header (negative heights, meaning top-down,
// come out positive). Throws platform::Error when the data does not start
// with a bitmap header.
QSize ReadBmpSize(const QByteArray& head);

// Reads a Windows or OS/2 bitmap (1/4/8-bit palette, 16-bit 5-5-5, 24-bit,
// 32-bit, bit fields of any width, top-down, RLE4/RLE8) as Format_RGB32
// (see BmpDecoder.h).
QImage ReadBmpFile(const QString& path);

// Reads a JPEG file as Format_RGB32 (see JpegDecoder.h).
QImage ReadJpegFile(const QString& path);

// Writes `image` as a Windows bitmap (24-bit, bottom-up) to `path`,
// replacing any file of that name only when the new file is complete.
void WriteBmpFile(const QImage& image, const QString& path);

// PNG files. Reading checks the size from the header first, like the
// readers above, and gives Format_RGB32: transparent and translucent pixels
// are composed onto white. Writing gives a 24-bit colour PNG, atomically as
// WriteBmpFile does.
QImage ReadPngFile(const QString& path);
void WritePngFile(const QImage& image, const QString& path);

// Writes `image` as a JPEG file (quality 90, colour at half resolution both
// ways), atomically as WriteBmpFile does.
void WriteJpegFile(const QImage& image, const QString& path);

// `source` over white, as Format_RGB32: the programs' pictures hold no
// transparency, so a translucent pixel looks as it would on paper. Exact
// integer arithmetic: an opaque pixel keeps its colour, a clear one becomes
// pure white.
QImage ComposeOnWhite(const QImage& source);

PictureKind ReadPictureKind(const QString& path);

// Reads a BMP, JPEG or PNG file by its content, so that a picture whose name
// tells the other kind still loads; a file that is neither is read as
// `assumed`, and fails with that reader's error.
QImage ReadPictureFile(const QString& path, PictureKind assumed);

// A picture for a preview pane, at most maxWidth x maxHeight, from a BMP,
// JPEG or PNG file (told apart by content); a null image when it cannot be read or
// is beyond the size limit. The header is read first; a large bitmap is
// sampled (only the rows it needs are read), a large JPEG decoded at a
// reduced scale. `fullSize`, when given, receives the picture's own size.
// `cancelled`, when given, is asked while decoding; a true answer gives a
// null image at once. Never raises.
QImage ReadPreview(const QString& path, int maxWidth, int maxHeight, QSize* fullSize = nullptr,
                   const std::function<bool()>& cancelled = {});

// True when ReadPreview of this file is quick whatever the picture's size
// (from the header: sampled bitmaps and small files); otherwise it is better
// done away from the interface's thread.
bool PreviewIsQuick(const QString& path);

}  // namespace platform
