#pragma once
// Picture files: reading BMP, JPEG, PNG, HEIF (HEIC), WebP, GIF and TIFF
// pictures, from files or from bytes in memory, by their content rather than
// their name; writing bitmaps, PNG and JPEG files. Above the decoders: it
// tells the kinds apart and hands each to its own.
//
// Every reader gives a Format_RGB32 picture standing as the file says
// (orientation), in sRGB (an embedded colour profile applied, see
// ColourProfile.h), with transparency laid over white. Readers check the
// picture's dimensions from the file header before any large allocation and
// refuse pictures beyond the limit of PictureTexts.h. Every failure raises
// platform::Error with a Japanese message naming the cause, fit for the
// error box (PictureTexts.h).
//
// Writing is atomic: the picture goes to a temporary file in the target's
// folder, which replaces the target only once it is complete. A failed write
// leaves an existing file of that name as it was.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

#include "platform/imaging/PictureMemory.h"
#include "platform/imaging/PictureTexts.h"

namespace platform {

// What data starting with `head` (16 bytes are enough) holds, told by its
// content alone; PictureKind::Unknown for anything the readers do not know.
PictureKind PictureKindOf(const QByteArray& head);
// True when data starting with `head` is a picture of a kind the readers
// know (worth handing to ReadPictureData).
bool IsReadablePictureData(const QByteArray& head);
// The kind of the file at `path` by its first bytes; Unknown when it cannot
// be opened.
PictureKind ReadPictureKind(const QString& path);

// Reads a file by its content, so that a picture whose name tells another
// kind still loads; a file whose content is of no known kind is read as
// `assumed`, and fails with that reader's error (DamagedPictureText(Unknown)
// when `assumed` is Unknown). An empty file fails with EmptyPictureText.
QImage ReadPictureFile(const QString& path, PictureKind assumed);

// Reads a picture held in memory (a clipboard's or a drop's bytes) by its
// content, as ReadPictureFile reads a file: the same limits, orientation,
// colour profile and white under transparency. Raises platform::Error with
// the readers' texts; data of no known kind fails with
// DamagedPictureText(PictureKind::Unknown), no data with EmptyPictureText.
// `nameForMessages` is what the caller calls the data (a file name,
// "クリップボード"); the readers' texts name no source, so it is only used
// where a text names one.
QImage ReadPictureData(const QByteArray& data, const QString& nameForMessages);

// The readers of one kind, for a file of that kind whatever its content.
QImage ReadBmpFile(const QString& path);
QImage ReadJpegFile(const QString& path);
QImage ReadPngFile(const QString& path);

// A picture for a preview pane, at most maxWidth x maxHeight, from a file of
// any kind ReadPictureFile reads (told apart by content), oriented and in
// sRGB as it would load; a null image when it cannot be read or is beyond
// the size limit. The header is read first; a large bitmap is sampled (only
// the rows it needs are read), a large JPEG decoded at a reduced scale.
// `fullSize`, when given, receives the picture's own size. `cancelled`, when
// given, is asked while decoding; a true answer gives a null image at once.
// Never raises.
QImage ReadPreview(const QString& path, int maxWidth, int maxHeight, QSize* fullSize = nullptr,
                   const std::function<bool()>& cancelled = {});

// True when ReadPreview of this file is quick whatever the picture's size
// (from the header: sampled bitmaps, small pictures and small files);
// otherwise it is better done away from the interface's thread.
bool PreviewIsQuick(const QString& path);

// Writes `image` as a Windows bitmap (24-bit, bottom-up) to `path`,
// replacing any file of that name only when the new file is complete.
void WriteBmpFile(const QImage& image, const QString& path);

// Writes `image` as a 24-bit colour PNG, atomically as WriteBmpFile does.
void WritePngFile(const QImage& image, const QString& path);

// Writes `image` as a JPEG file (quality 90, colour at half resolution both
// ways), atomically as WriteBmpFile does.
void WriteJpegFile(const QImage& image, const QString& path);

}  // namespace platform
