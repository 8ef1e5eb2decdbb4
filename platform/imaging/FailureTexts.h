#pragma once
// Why a picture file could not be read or written, in words for the user:
// the texts of the errors the picture readers and writers raise.

#include <QString>
#include <QtGlobal>

namespace platform {

// Why `path` could not be opened for reading, told from the file system
// (missing, a folder, no permission); `systemText` is the error text Qt gave
// for the open and decides between the causes the file system cannot show.
QString ReadFailureText(const QString& path, const QString& systemText);

// Why `path` could not be written (its folder missing, a folder of that
// name, no permission, disk full, read-only disk); `systemText` as above.
// `bytesNeeded`, when known, tells a full disk also where the system's text
// does not (less room left on it than the file needs).
QString WriteFailureText(const QString& path, const QString& systemText, qint64 bytesNeeded = 0);

}  // namespace platform
